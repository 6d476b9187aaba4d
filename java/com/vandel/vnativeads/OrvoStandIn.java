package com.vandel.vnativeads;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * Behaviour and inspection of the desktop stand-in of the native-overlay plug-in: fill,
 * latency, failures, paid reports; the overlays made so far; the user's clicks, closes and
 * refresh reloads. Settings start from system properties ("loopstage.orvo.fill" ...), tests
 * change them. Every callback runs on one worker thread, "orvo-worker".
 */
public final class OrvoStandIn {
  private static final Object lock = new Object();
  private static final List<OrvoNativeOverlay> overlays = new ArrayList<>();
  private static int pendingTasks;
  private static final ScheduledExecutorService worker =
      Executors.newSingleThreadScheduledExecutor(
          r -> {
            Thread t = new Thread(r, "orvo-worker");
            t.setDaemon(true);
            return t;
          });

  static volatile boolean fill;
  static volatile long latencyMillis;
  static volatile int errorCode;
  static volatile String errorMessage;
  static volatile boolean errorUnreadable;
  static volatile boolean paidOnImpression;
  static volatile long paidMicros;
  static volatile String paidCurrency;
  static volatile int paidPrecision;
  static volatile String paidSourceJson;
  static volatile boolean closeTwice;
  static volatile long closeLateMillis;
  static volatile boolean closeMissing;

  static {
    reset();
  }

  private OrvoStandIn() {}

  /**
   * Back to the settings of the system properties (defaults: fill, no latency, no paid); the
   * overlays made so far are forgotten and report nothing more.
   */
  public static void reset() {
    synchronized (lock) {
      for (OrvoNativeOverlay o : overlays) o.silence();
      overlays.clear();
    }
    fill = Boolean.parseBoolean(System.getProperty("loopstage.orvo.fill", "true"));
    latencyMillis = Long.getLong("loopstage.orvo.latencyMillis", 0L);
    errorCode = 3;
    errorMessage = System.getProperty("loopstage.orvo.errorMessage", "No fill.");
    errorUnreadable = false;
    paidOnImpression = Boolean.parseBoolean(System.getProperty("loopstage.orvo.paid", "false"));
    paidMicros = 1500L;
    paidCurrency = "USD";
    paidPrecision = 3;
    paidSourceJson = "";
    closeTwice = false;
    closeLateMillis = 0L;
    closeMissing = false;
  }

  /** A misbehaving plug-in: a close reported twice, this much later, or not at all. */
  public static void setCloseFaults(boolean twice, long lateMillis, boolean missing) {
    closeTwice = twice;
    closeLateMillis = lateMillis;
    closeMissing = missing;
  }

  public static void setFill(boolean value) {
    fill = value;
  }

  public static void setLatencyMillis(long value) {
    latencyMillis = value;
  }

  public static void setError(int code, String message, boolean unreadable) {
    errorCode = code;
    errorMessage = message;
    errorUnreadable = unreadable;
  }

  public static void setPaid(boolean onImpression, long micros, String currency, int precision,
      String sourceJson) {
    paidOnImpression = onImpression;
    paidMicros = micros;
    paidCurrency = currency;
    paidPrecision = precision;
    paidSourceJson = sourceJson;
  }

  public static int overlayCount() {
    synchronized (lock) {
      return overlays.size();
    }
  }

  public static Object overlay(int index) {
    synchronized (lock) {
      return index >= 0 && index < overlays.size() ? overlays.get(index) : null;
    }
  }

  /** The user presses the ad. */
  public static void click(int index) {
    OrvoNativeOverlay o = (OrvoNativeOverlay) overlay(index);
    if (o != null) o.userClick();
  }

  /** The user presses the quit button. */
  public static void close(int index) {
    OrvoNativeOverlay o = (OrvoNativeOverlay) overlay(index);
    if (o != null) o.userClose();
  }

  /** The refresh period ran out: the overlay reloads and reports the load again. */
  public static void refresh(int index) {
    OrvoNativeOverlay o = (OrvoNativeOverlay) overlay(index);
    if (o != null) o.reload();
  }

  /**
   * Waits until the worker has run every task given to it so far (at most 10 s), except the
   * background ones (a banner's next refresh).
   */
  public static boolean awaitIdle() throws InterruptedException {
    long end = System.nanoTime() + TimeUnit.SECONDS.toNanos(10);
    synchronized (lock) {
      while (pendingTasks > 0) {
        long left = end - System.nanoTime();
        if (left <= 0) return false;
        lock.wait(Math.max(1, TimeUnit.NANOSECONDS.toMillis(left)));
      }
      return true;
    }
  }

  static void register(OrvoNativeOverlay overlay) {
    synchronized (lock) {
      overlays.add(overlay);
    }
  }

  /** A task awaitIdle does not wait for. */
  static void postBackground(long delayMillis, Runnable task) {
    worker.schedule(() -> runLogged(task), delayMillis, TimeUnit.MILLISECONDS);
  }

  private static void runLogged(Runnable task) {
    try {
      task.run();
    } catch (RuntimeException e) {
      System.err.println("orvo-worker: " + e);
    }
  }

  static void post(long delayMillis, Runnable task) {
    synchronized (lock) {
      pendingTasks++;
    }
    worker.schedule(
        () -> {
          try {
            runLogged(task);
          } finally {
            synchronized (lock) {
              pendingTasks--;
              lock.notifyAll();
            }
          }
        },
        delayMillis,
        TimeUnit.MILLISECONDS);
  }
}
