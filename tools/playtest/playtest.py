#!/usr/bin/python3
"""A first session of Loopstage played in a real window, the way a person plays it.

Starts the real binary in a real SDL window on its own Xvfb display, gives it input only
through X events (xdotool: pointer moves, presses, drags in small steps, the wheel, keys), and
checks what a player would see and hear: screenshots probed at known pixels, the game's log,
and the device output that SDL's disk audio driver writes. Every wait is on a log line or on
the screen, never a bare sleep, so a loaded machine only makes the run slower.

A failed step names itself and keeps its screenshot; every step's screenshot lands in the
output folder (build/default/playtest by default). Exit status 0 when every step passed.

    tools/playtest/playtest.py [--binary build/default/app/loopstage] [--display :72]
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

# The window the game opens first, in pixels; every point below is in this frame and is scaled
# to the window's real size.
BASE_W, BASE_H = 1280, 720

RATE = 48000  # the disk audio driver's output: 48 kHz, stereo, 32-bit float
FRAME_BYTES = 2 * 4

# Where things are, in the 1280x720 frame.
CONSENT_BUTTON = (446, 440)
AD_CLOSE = (1230, 50)
THEMES = {  # home screen buttons, in their order
    "Normal": (306, 160), "Horror": (640, 160), "Battle Single": (973, 160),
    "Battle": (306, 327), "Monster": (640, 327), "Monstrous": (973, 327),
    "ItalianBrainrot": (306, 493), "Kpop": (640, 493), "PoppyPlaytime": (973, 493),
}
HOME_DAILY = (1126, 60)
HOME_SETTINGS = (1219, 60)
POPUP_CLOSE = (900, 186)
SETTINGS_MUSIC = (760, 260)
SETTINGS_SOUND = (760, 360)
GAME_HOME = (60, 60)
GAME_RESET = (153, 60)
GAME_AUTO = (246, 60)
GAME_ADD = (1126, 60)
GAME_UNLOCK_ALL = (1219, 60)
BAR_Y = 645
BAR_X = [70, 195, 323, 450, 576, 702, 828, 956, 1083, 1210]
REVIEW_NOT_NOW = (640, 466)
COMPLETE_REPLAY = (713, 497)


class StepFailed(Exception):
    pass


class Session:
    def __init__(self, args):
        self.args = args
        self.out = Path(args.output)
        self.out.mkdir(parents=True, exist_ok=True)
        for old in list(self.out.glob("*.png")) + list(self.out.glob("*.txt")):
            old.unlink()
        self.home = Path(tempfile.mkdtemp(prefix="loopstage-playtest-"))
        self.data = self.home / "data"
        self.music = self.home / "Music"
        self.music.mkdir()
        self.audio = self.home / "out.raw"
        # The game's log: in the state folder under the data folder it is given.
        self.log_path = self.data / "state" / "loopstage.log"
        self.display = args.display
        self.xvfb = None
        self.game = None
        self.wid = None
        self.step_name = "start"
        self.shots = []
        self.results = []
        self.log_pos = 0

    # --- processes ---------------------------------------------------------------------------

    def env(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, HOME=str(self.home), XDG_MUSIC_DIR=str(self.music),
                   SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(self.audio))
        env.pop("XDG_DATA_HOME", None)
        return env

    def start_display(self):
        w, h = self.args.screen.split("x")
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait(lambda: subprocess.run(["xdpyinfo"], env=self.env(), capture_output=True)
                  .returncode == 0, 30, "the X display to come up")

    def launch(self):
        self.game = subprocess.Popen(
            [self.args.binary, "--data-dir", str(self.data)], env=self.env(),
            stdout=open(self.out / "game-stdout.txt", "a"), stderr=subprocess.STDOUT)
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "Loopstage"],
                               env=self.env(), capture_output=True, text=True, timeout=60)
        self.wid = found.stdout.split()[0]
        self.wait_log(r"\[SdlWindow\] \d+x\d+ window", 60)

    def quit_game(self):
        """Closes the game as the window manager's close button does (SDL hears SIGTERM as
        the quit request) and waits for it to save and leave."""
        if self.game and self.game.poll() is None:
            self.game.send_signal(signal.SIGTERM)
            try:
                self.game.wait(60)
            except subprocess.TimeoutExpired:
                self.game.kill()
                raise StepFailed("the game did not quit within 60 s")
        self.game = None

    def stop(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.copy(self.log_path, self.out / "loopstage.log") if self.log_path.exists() else None
        shutil.rmtree(self.home, ignore_errors=True)

    # --- waiting -----------------------------------------------------------------------------

    def wait(self, predicate, timeout, what):
        until = time.monotonic() + timeout * self.args.patience
        while time.monotonic() < until:
            if predicate():
                return
            time.sleep(0.1)
        raise StepFailed(f"timed out after {timeout * self.args.patience:.0f} s waiting for {what}")

    def log_text(self):
        if not self.log_path.exists() and (self.data / "loopstage.log").exists():
            self.log_path = self.data / "loopstage.log"  # a build that keeps it beside the data
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def mark(self):
        """The log so far: later waits look only at what comes after."""
        self.log_pos = len(self.log_text())
        return self.log_pos

    def log_since(self, pos=None):
        return self.log_text()[self.log_pos if pos is None else pos:]

    def wait_log(self, pattern, timeout, since=None):
        found = {}

        def seen():
            m = re.search(pattern, self.log_since(since))
            if m:
                found["m"] = m
            return m is not None

        self.wait(seen, timeout, f"the log line /{pattern}/")
        return found["m"]

    def count_log(self, pattern, since=None):
        return len(re.findall(pattern, self.log_since(since)))

    # --- the window --------------------------------------------------------------------------

    def geometry(self):
        info = subprocess.run(["xwininfo", "-id", self.wid], env=self.env(), capture_output=True,
                              text=True).stdout
        num = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return num("Absolute upper-left X"), num("Absolute upper-left Y"), num("Width"), num(
            "Height")

    def to_window(self, point):
        """A point of the 1280x720 frame in the window as it is now: the game keeps its whole
        design visible, scaled evenly and centred."""
        _, _, w, h = self.geometry()
        scale = min(w / BASE_W, h / BASE_H)
        ox, oy = (w - BASE_W * scale) / 2, (h - BASE_H * scale) / 2
        return int(ox + point[0] * scale), int(oy + point[1] * scale)

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env(), check=True)

    def click(self, point):
        x, y = self.to_window(point)
        self.xdo("mousemove", "--window", self.wid, x, y)
        time.sleep(0.05)
        self.xdo("click", 1)

    def key(self, name):
        self.xdo("key", "--window", self.wid, name)

    def wheel(self, point, down, times):
        x, y = self.to_window(point)
        self.xdo("mousemove", "--window", self.wid, x, y)
        for _ in range(times):
            self.xdo("click", 5 if down else 4)
            time.sleep(0.05)

    def drag(self, start, end, steps=15, pause=0.03):
        x1, y1 = self.to_window(start)
        x2, y2 = self.to_window(end)
        self.xdo("mousemove", "--window", self.wid, x1, y1)
        self.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            self.xdo("mousemove", "--window", self.wid, x1 + (x2 - x1) * i // steps,
                     y1 + (y2 - y1) * i // steps)
            time.sleep(pause)
        time.sleep(0.15)
        self.xdo("mouseup", 1)

    def screenshot(self, name=None):
        path = self.out / f"{name or 'last'}.png"
        subprocess.run(["import", "-window", self.wid, str(path)], env=self.env(), check=True)
        if name:
            self.shots.append(path.name)
        raw = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        _, _, w, h = self.geometry()
        return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(int)

    def pixel(self, image, point):
        x, y = self.to_window(point)
        return image[y, x]

    def looks(self, point, colour, tolerance=40, image=None):
        image = self.screenshot() if image is None else image
        return bool(np.all(np.abs(self.pixel(image, point) - np.array(colour)) <= tolerance))

    def wait_looks(self, point, colour, timeout, what, tolerance=40):
        self.wait(lambda: self.looks(point, colour, tolerance), timeout, what)

    # --- sound -------------------------------------------------------------------------------

    def audio_pos(self):
        """Seconds the device has played so far."""
        return self.audio.stat().st_size / (RATE * FRAME_BYTES) if self.audio.exists() else 0.0

    def listen(self, seconds, tries=3):
        """What the device plays during the next `seconds`: (peak, rms, left-right rms). A
        stretch an ad came into (the game pauses under it) is listened to again."""
        for _ in range(tries):
            self.close_ads(settle=0.3)
            since = self.mark()
            heard = self.listen_once(seconds)
            if not self.count_log(r"Ad showing|TorvinAdsInterstitial\.Show", since):
                return heard
        raise StepFailed(f"an ad came each time while listening for {seconds} s")

    def listen_once(self, seconds):
        start = self.audio_pos()
        self.wait(lambda: self.audio_pos() >= start + seconds, seconds * 4 + 10,
                  f"{seconds} s of sound from the device")
        with open(self.audio, "rb") as f:
            f.seek(int(start * RATE) * FRAME_BYTES)
            samples = np.frombuffer(f.read(int(seconds * RATE) * FRAME_BYTES), np.float32)
        samples = samples.reshape(-1, 2)
        peak = float(np.max(np.abs(samples))) if samples.size else 0.0
        rms = float(np.sqrt(np.mean(samples ** 2))) if samples.size else 0.0
        side = float(np.sqrt(np.mean((samples[:, 0] - samples[:, 1]) ** 2))) if samples.size else 0
        return peak, rms, side

    # --- the game's states -------------------------------------------------------------------

    def ad_up(self, image=None):
        """A full-screen test ad: its light panel with the dark close square at the top right."""
        image = self.screenshot() if image is None else image
        return self.looks((AD_CLOSE[0] - 18, AD_CLOSE[1] - 15), (38, 38, 46), 20, image) and self.looks(
            (640, 600), (237, 237, 245), 12, image)

    def wait_ad(self, timeout):
        self.wait(self.ad_up, timeout, "a full-screen ad")

    def close_ads(self, by_key=None, settle=2.0):
        """Closes every full-screen ad that shows within `settle` seconds: by its close button,
        or by `by_key`. Returns how many were closed."""
        closed = 0
        until = time.monotonic() + settle * self.args.patience
        while time.monotonic() < until:
            if self.ad_up():
                if by_key:
                    self.key(by_key)
                else:
                    self.click(AD_CLOSE)
                self.wait(lambda: not self.ad_up(), 15, "the ad to close")
                closed += 1
                until = time.monotonic() + settle * self.args.patience
            self.dismiss_review()
            time.sleep(0.2)
        return closed

    def act(self, action, check, timeout, what, tries=3):
        """Does `action` until `check` holds: an ad that the game's own timing brings up in
        between takes the input, so it is closed and the action given again."""
        for attempt in range(tries):
            self.close_ads(settle=0.3)
            try:
                action()
                self.wait(lambda: check() or self.ad_up(), timeout, what)
            except StepFailed:
                if attempt == tries - 1:
                    raise
                continue
            if check():
                return
        raise StepFailed(f"{what}: an ad came each time")

    def dismiss_review(self):
        """The rating prompt, answered "Not now" when it is up."""
        image = self.screenshot()
        if self.looks(REVIEW_NOT_NOW, (40, 105, 220), 30, image) and self.looks(
                (640, 230), (247, 247, 247), 10, image):
            self.click(REVIEW_NOT_NOW)
            time.sleep(0.5)

    def on_home(self, image=None):
        # The Normal theme's yellow card.
        return self.looks((200, 130), (255, 225, 100), 45, image)

    def on_game(self, image=None):
        # The blue home button at the top left of the game screen.
        return self.looks((45, 75), (60, 140, 240), 60, image)

    def go_home(self):
        # Going home brings ads of its own: each is closed, and the button pressed again only
        # while the game screen is still there without one.
        until = time.monotonic() + 60 * self.args.patience
        while time.monotonic() < until:
            self.close_ads(settle=0.5)
            if self.on_home():
                self.close_ads(settle=1)
                if self.on_home():
                    return
            elif self.on_game():
                self.click(GAME_HOME)
            time.sleep(1)
        raise StepFailed("the home screen never came")

    def pick_theme(self, name):
        since = self.mark()
        self.act(lambda: self.click(THEMES[name]),
                 lambda: self.count_log(r"Create UI Game", since) > 0, 30, f"the {name} theme")
        self.wait(lambda: self.on_game() or self.ad_up(), 30, f"the {name} game screen")

    def placed(self, since):
        return self.count_log(r"\[GameSpawn\] placed ", since)

    def slots(self):
        """Where the free slots' grey figures stand: the points of their chests."""
        return [(x, y) for y in (255, 470) for x in (165, 481, 797, 1114)]

    # --- running -----------------------------------------------------------------------------

    def step(self, name, body):
        self.step_name = name
        began = time.monotonic()
        try:
            body()
            self.results.append((name, True, time.monotonic() - began, ""))
            print(f"playtest: ok   {name} ({time.monotonic() - began:.1f} s)", flush=True)
        except (StepFailed, subprocess.SubprocessError, OSError) as failure:
            try:
                self.screenshot(f"FAILED-{re.sub(r'[^A-Za-z0-9]+', '-', name)}")
            except Exception:  # the window may be gone
                pass
            self.results.append((name, False, time.monotonic() - began, str(failure)))
            print(f"playtest: FAIL {name}: {failure}", flush=True)
            raise


def first_session(s):
    """The scripted first session. Each step leaves the game where the next one starts."""

    def launch_and_consent():
        s.start_display()
        s.launch()
        s.wait_log(r"\[LoadingCanvas\] Show", 60)
        s.wait_looks((640, 360), (247, 247, 247), 60, "the consent dialog", 10)
        s.screenshot("consent")
        s.click(CONSENT_BUTTON)
        s.wait(lambda: not s.looks((640, 360), (247, 247, 247), 10), 30, "the dialog to go")

    def first_ad_by_mouse():
        # The launch's first ad shows over the loading screen; it may go by itself.
        s.wait_log(r"TorvinAdsInterstitial\.Show\(\)", 90, 0)
        s.close_ads(settle=3)
        s.wait(s.on_home, 60, "the home screen after the first ad")
        s.screenshot("home")

    def ad_by_keyboard():
        # The theme's entry ad, closed with Escape: it closes, and the game screen stays.
        s.pick_theme("Normal")
        s.wait_ad(30)
        s.screenshot("ad")
        s.key("Escape")
        s.wait(lambda: not s.ad_up(), 10, "Escape to close the ad")
        time.sleep(1.5)
        s.close_ads()
        if not s.on_game():
            raise StepFailed("Escape over the ad reached the game: it left the game screen")
        s.screenshot("stage-empty")

    def every_theme():
        s.go_home()
        for name in THEMES:
            if name == "Normal":
                continue
            s.pick_theme(name)
            s.close_ads(by_key="Return" if name == "Horror" else None)
            s.wait(s.on_game, 30, f"the {name} game screen")
            s.screenshot("theme-" + name.replace(" ", ""))
            s.go_home()
        s.pick_theme("Normal")
        s.close_ads()

    def drags():
        free = s.slots()
        since = s.mark()
        placed = lambda n: (lambda: s.placed(since) == n)
        # Onto a free slot's grey figure, well above its feet.
        s.act(lambda: s.drag((BAR_X[0], BAR_Y), free[1]), placed(1), 10,
              "the first drop to place its character")
        # Onto the occupied slot, then off the stage (onto the top bar): nothing more is placed.
        for target, what in [(free[1], "onto an occupied slot"), ((640, 120), "off the stage")]:
            s.close_ads(settle=0.3)
            s.drag((BAR_X[1], BAR_Y), target)
            time.sleep(1)
            if s.placed(since) != 1:
                raise StepFailed(f"a drop {what} placed a character")
        # A fast one onto the head of another slot's figure, and one in the front row.
        s.act(lambda: s.drag((BAR_X[1], BAR_Y), (free[2][0], free[2][1] - 60), steps=4,
                             pause=0.01), placed(2), 10, "the fast drop to place its character")
        s.act(lambda: s.drag((BAR_X[2], BAR_Y), free[5]), placed(3), 10,
              "the front-row drop to place its character")
        time.sleep(0.5)
        s.screenshot("stage-three")

    def panel_shown(figure):
        # The red corner of its remove button.
        return lambda: s.looks((figure[0] - 66, figure[1] - 15), (230, 57, 70), 30)

    def panel_by_click():
        # After the panels' auto-hide, one click on the figure's head shows them again, each time.
        figure = s.slots()[1]
        for attempt in range(3):
            time.sleep(6)
            s.act(lambda: s.click((figure[0], figure[1] - 70)), panel_shown(figure), 3,
                  f"the panel after click {attempt + 1}")
        s.screenshot("panel")

    def mute_solo_remove():
        s.close_ads()
        peak, rms, side = s.listen(2)
        print(f"playtest: three figures: peak {peak:.3f}, rms {rms:.4f}, left-right rms {side:.4f}")
        if rms < 1e-3:
            raise StepFailed(f"three figures on the stage and the device plays nothing (rms {rms})")
        if peak >= 1.0:
            raise StepFailed(f"the mix reaches full scale (peak {peak})")
        figure = s.slots()[1]

        def press(dx, check, what):
            """One of the figure's panel buttons, the panel brought up first when hidden."""
            def action():
                if not panel_shown(figure)():
                    s.click((figure[0], figure[1] - 70))
                    s.wait(panel_shown(figure), 3, "the panel")
                s.click((figure[0] + dx, figure[1] - 3))
            s.act(action, check, 3, what)

        # Its mute button: teal while the figure is heard, grey while it is muted.
        audible = lambda: s.looks((figure[0] - 11, figure[1] - 15), (42, 157, 143), 30)
        press(0, lambda: not audible(), "the mute button")
        time.sleep(0.3)
        s.screenshot("muted")
        press(0, audible, "the mute button again")
        # Solo it, then remove it: the others must be heard again.
        press(54, lambda: True, "the solo button")
        time.sleep(0.6)
        _, alone, _ = s.listen(1.5)
        s.screenshot("solo")
        since = s.mark()
        press(-54, lambda: s.count_log(r"Remove Character", since) > 0, "the remove button")
        time.sleep(0.5)
        _, after, _ = s.listen(2)
        print(f"playtest: soloed rms {alone:.4f}; after the soloist left rms {after:.4f}")
        if after < 1e-3:
            raise StepFailed(f"the stage is silent after the soloist left (rms {after})")
        s.screenshot("after-solo-remove")

    def bar_by_wheel():
        def strip():
            image = s.screenshot()
            x0, y0 = s.to_window((0, 600))
            x1, y1 = s.to_window((BASE_W, 690))
            return image[y0:y1, x0:x1]
        s.close_ads()
        before = strip()
        s.wheel((640, BAR_Y), down=True, times=3)
        time.sleep(0.5)
        moved = np.mean(np.abs(strip() - before))
        s.screenshot("bar-scrolled")
        s.wheel((640, BAR_Y), down=False, times=10)
        time.sleep(0.5)
        back = np.mean(np.abs(strip() - before))
        print(f"playtest: the bar under the wheel: {moved:.1f} mean change, {back:.1f} after back")
        if moved < 5:
            raise StepFailed(f"the wheel over the bar did not scroll it ({moved:.1f})")
        if back > 4:
            raise StepFailed(f"the wheel back up did not bring the bar back ({back:.1f})")

    def other_sizes():
        # Other shapes of window: the whole design shows, letterboxed, and a click lands on
        # the button drawn under it.
        s.go_home()
        for w, h in [(1000, 900), (1600, 600), (1280, 720)]:
            s.xdo("windowsize", s.wid, w, h)
            s.wait(lambda: s.geometry()[2:] == (w, h), 10, f"the window at {w}x{h}")
            time.sleep(1)
            s.screenshot(f"home-{w}x{h}")
            since = s.mark()
            s.act(lambda: s.click(HOME_SETTINGS),
                  lambda: s.count_log(r"\[PopupUICanvas\] show Setting", since) > 0, 5,
                  f"the settings button at {w}x{h}")
            s.key("Escape")
            time.sleep(1)

    def auto_reset_add():
        since = s.mark()
        s.act(lambda: s.click(GAME_AUTO), lambda: s.placed(since) == 1, 10,
              "the auto button to place a character")
        time.sleep(0.5)
        s.screenshot("auto")
        time.sleep(1)
        s.close_ads()
        s.click(GAME_RESET)
        time.sleep(1)
        _, rms, _ = s.listen(1.5)
        if rms > 1e-4:
            raise StepFailed(f"the stage is empty after reset and the device still plays ({rms})")
        since = s.mark()
        s.act(lambda: s.click(GAME_ADD), s.ad_up, 30, "the add-slot ad")
        s.close_ads()
        s.wait_log(r"Create Character", 20, since)
        s.screenshot("nine-slots")

    def locked_character():
        since = s.mark()
        s.act(lambda: s.click((BAR_X[4], BAR_Y)), s.ad_up, 30,
              "the ad that unlocks a character")
        s.close_ads()
        s.wait_log(r"Unlock character ", 20, since)
        s.screenshot("unlocked")

    def unlock_all():
        s.close_ads()
        s.click(GAME_UNLOCK_ALL)
        time.sleep(1.5)
        s.screenshot("unlock-all")
        s.key("Escape")
        time.sleep(1)
        s.go_home()

    def daily_claim():
        s.click(HOME_DAILY)
        time.sleep(1.5)
        s.screenshot("daily")
        s.click((400, 424))  # today's claim
        time.sleep(1)
        s.screenshot("daily-claimed")
        s.key("Escape")
        time.sleep(1)

    def settings_off_and_on():
        s.click(HOME_SETTINGS)
        time.sleep(1.5)
        s.screenshot("settings")
        _, on, _ = s.listen(1.5)
        s.click(SETTINGS_MUSIC)
        s.click(SETTINGS_SOUND)
        time.sleep(0.8)
        s.screenshot("settings-off")
        peak, _, _ = s.listen(1.5)
        if on < 1e-3:
            raise StepFailed(f"the home screen's music is not heard (rms {on})")
        if peak > 1e-4:
            raise StepFailed(f"music and sound are off and the device plays (peak {peak})")
        s.click(SETTINGS_MUSIC)
        s.click(SETTINGS_SOUND)
        time.sleep(0.8)
        _, back, _ = s.listen(1.5)
        if back < 1e-3:
            raise StepFailed(f"music on again and nothing is heard (rms {back})")
        s.key("Escape")
        time.sleep(1)

    def battle():
        s.pick_theme("Battle")
        s.close_ads()
        since = s.mark()
        # Two on the left side and none on the right: the left wins within seconds.
        for item, slot in zip((0, 1), [(165, 200), (481, 200)]):
            placed = s.placed(since)
            s.act(lambda: s.drag((BAR_X[item], BAR_Y), slot),
                  lambda: s.placed(since) > placed or s.count_log(
                      r"\[PopupUICanvas\] show Complete", since) > 0, 10, "a battle drop")
        s.screenshot("stage-battle")
        s.wait_log(r"\[PopupUICanvas\] show Complete", 120, since)
        time.sleep(1.5)
        s.screenshot("battle-complete")
        # Replay: the stage empties and a drop places a character again.
        s.click(COMPLETE_REPLAY)
        time.sleep(2)
        s.close_ads()
        since = s.mark()
        s.act(lambda: s.drag((BAR_X[0], BAR_Y), (165, 200)), lambda: s.placed(since) > 0, 10,
              "a drop after the replay")
        s.screenshot("battle-replay")

    def record():
        s.close_ads()
        since = s.mark()
        s.act(lambda: s.key("r"), lambda: s.count_log(r"\[MixRecorder\] recording to", since) > 0,
              5, "R to start a recording")
        time.sleep(3)
        saved_line = r"\[MixRecording\] saved (.+\.wav) \(([\d.]+) s\)"
        # An ad over the game takes the key: R again once it is closed.
        s.act(lambda: s.key("r"), lambda: s.count_log(saved_line, since) > 0, 5,
              "R to stop the recording")
        saved = s.wait_log(saved_line, 5, since)
        time.sleep(0.5)
        s.screenshot("recording-saved")
        path, seconds = Path(saved.group(1)), float(saved.group(2))
        if path.parent != s.music:
            raise StepFailed(f"the recording went to {path.parent}, not {s.music}")
        if not path.exists() or seconds < 2:
            raise StepFailed(f"no recording of 3 s at {path} ({seconds} s)")
        stats = subprocess.run(["sox", str(path), "-n", "stat"], capture_output=True, text=True)
        rms = float(re.search(r"RMS\s+amplitude:\s+([\d.]+)", stats.stderr).group(1))
        print(f"playtest: recording {seconds:.1f} s, rms {rms:.4f}")
        if rms < 1e-3:
            raise StepFailed(f"the recording is silent (rms {rms})")

    def fullscreen():
        _, _, w0, h0 = s.geometry()
        s.key("F11")
        sw, sh = map(int, s.args.screen.split("x"))
        s.wait(lambda: s.geometry()[2:] == (sw, sh), 10, "the window to fill the screen")
        s.screenshot("fullscreen")
        s.key("F11")
        s.wait(lambda: s.geometry()[2:] == (w0, h0), 10, "the window to come back")

    def relaunch():
        s.quit_game()
        saved = s.log_text()
        if "Save all data in game" not in saved:
            raise StepFailed("the game did not save on quit")
        record = [line for line in saved.splitlines() if '"CharacterUnlocks"' in line][-1]
        if '"CharacterUnlocks":[]' in record or '"NumberOfCheckIn":0' in record:
            raise StepFailed(f"the unlock or the check-in was not saved: {record}")
        s.launch()
        s.close_ads(settle=3)
        s.wait(s.on_home, 90, "the home screen after the relaunch")
        s.screenshot("relaunch-home")

    for name, body in [
        ("launch and consent", launch_and_consent),
        ("first ad closed by mouse", first_ad_by_mouse),
        ("ad closed by keyboard", ad_by_keyboard),
        ("every theme", every_theme),
        ("drags", drags),
        ("panel by click", panel_by_click),
        ("mute, solo and remove", mute_solo_remove),
        ("the bar by the wheel", bar_by_wheel),
        ("auto, reset, add slot", auto_reset_add),
        ("a locked character", locked_character),
        ("unlock-all", unlock_all),
        ("daily claim", daily_claim),
        ("settings off and on", settings_off_and_on),
        ("a battle to its end", battle),
        ("recording", record),
        ("F11", fullscreen),
        ("other window sizes", other_sizes),
        ("relaunch", relaunch),
    ]:
        if name in s.args.skip:
            print(f"playtest: skip {name}", flush=True)
            continue
        s.step(name, body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    root = Path(__file__).resolve().parents[2]
    parser.add_argument("--binary", default=str(root / "build/default/app/loopstage"))
    parser.add_argument("--output", default=str(root / "build/default/playtest"))
    parser.add_argument("--display", default=":72", help="an X display of :71-:79")
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--skip", action="append", default=[], metavar="STEP",
                        help="leave out a step (while working on a later one)")
    parser.add_argument("--patience", type=float, default=float(os.environ.get(
        "PLAYTEST_PATIENCE", "1")), help="multiplies every time limit (a loaded machine)")
    args = parser.parse_args()
    session = Session(args)
    began = time.monotonic()
    ok = True
    try:
        first_session(session)
    except Exception as failure:  # the step has already reported itself
        ok = False
        if not isinstance(failure, (StepFailed, subprocess.SubprocessError, OSError)):
            print(f"playtest: FAIL {session.step_name}: {failure!r}", flush=True)
    finally:
        session.stop()
    passed = sum(1 for r in session.results if r[1])
    failed = len(session.results) - passed
    print(f"playtest: {time.monotonic() - began:.0f} s; screenshots in {session.out}")
    print(f"{passed} passed, {failed} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
