package com.vandel.vnativeads;

import com.google.android.gms.ads.AdValue;
import com.google.android.gms.ads.LoadAdError;
import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in of the plug-in's native overlay: keeps what it was built with and every call
 * it received, loads with the fill and latency of {@link OrvoStandIn}, and reports through the
 * callback on the worker thread. After destroy() it does nothing.
 */
public final class OrvoNativeOverlay {
  private final OrvoNativeOverlayCallback callback;
  private final String adUnitId;
  private final long refresh;
  private final float x;
  private final float y;
  private final float width;
  private final float height;
  private final String template;
  private final String quitType;
  private final float paddingStart;
  private final float paddingEnd;
  private final float paddingTop;
  private final float paddingBottom;
  private final boolean supportMedia;
  private final int timeClose;
  private final boolean reloadOnClick;
  private final List<String> calls = new ArrayList<>();
  private volatile boolean shown;
  private volatile boolean destroyed;
  private final java.util.concurrent.atomic.AtomicBoolean refreshPending =
      new java.util.concurrent.atomic.AtomicBoolean();

  public OrvoNativeOverlay(OrvoNativeOverlayCallback callback, String adUnitId, long refresh,
      float x, float y, float width, float height, String template, String quitType,
      float paddingStart, float paddingEnd, float paddingTop, float paddingBottom,
      boolean supportMedia, int timeClose, boolean reloadOnClick) {
    this.callback = callback;
    this.adUnitId = adUnitId;
    this.refresh = refresh;
    this.x = x;
    this.y = y;
    this.width = width;
    this.height = height;
    this.template = template;
    this.quitType = quitType;
    this.paddingStart = paddingStart;
    this.paddingEnd = paddingEnd;
    this.paddingTop = paddingTop;
    this.paddingBottom = paddingBottom;
    this.supportMedia = supportMedia;
    this.timeClose = timeClose;
    this.reloadOnClick = reloadOnClick;
    OrvoStandIn.register(this);
  }

  public void load() {
    record("load");
    if (destroyed) return;
    reload();
  }

  public void show() {
    record("show");
    if (destroyed) return;
    shown = true;
    OrvoStandIn.post(0, () -> {
      if (destroyed) return;
      callback.onImpression();
      if (OrvoStandIn.paidOnImpression) {
        callback.onAdPaidWithInfo(new AdValue(OrvoStandIn.paidPrecision, OrvoStandIn.paidCurrency,
            OrvoStandIn.paidMicros), OrvoStandIn.paidSourceJson);
      }
    });
  }

  public void hide() {
    record("hide");
    shown = false;
  }

  public void destroy() {
    record("destroy");
    destroyed = true;
    shown = false;
  }

  public void onApplicationPause(boolean paused) {
    record("onApplicationPause(" + paused + ")");
  }

  public void setQuitButtonScale(float scale) {
    record("setQuitButtonScale(" + scale + ")");
  }

  public void setQuitButtonCoverScale(float scale) {
    record("setQuitButtonCoverScale(" + scale + ")");
  }

  public void setBannerTheme(String theme) {
    record("setBannerTheme(" + theme + ")");
  }

  public void setRefreshTime(long seconds) {
    record("setRefreshTime(" + seconds + ")");
  }

  public void setEnforceMinViewTimeBeforeHide(boolean enable) {
    record("setEnforceMinViewTimeBeforeHide(" + enable + ")");
  }

  void silence() {
    destroyed = true;
    shown = false;
  }

  void reload() {
    boolean fill = OrvoStandIn.fill;
    int code = OrvoStandIn.errorCode;
    String message = OrvoStandIn.errorMessage;
    boolean unreadable = OrvoStandIn.errorUnreadable;
    OrvoStandIn.post(OrvoStandIn.latencyMillis, () -> {
      if (destroyed) return;
      if (fill) {
        callback.onLoadSucceed();
        refreshLater();
      } else {
        callback.onLoadFailed(new LoadAdError(code, message, unreadable));
      }
    });
  }

  void userClick() {
    OrvoStandIn.post(0, () -> {
      if (destroyed) return;
      callback.onClicked();
      if (reloadOnClick) reload();
    });
  }

  /**
   * An overlay with a refresh time loads a new ad at that interval while it is on screen, as
   * the plug-in's banners do; one refresh is pending at a time.
   */
  private void refreshLater() {
    if (refresh <= 0 || refreshPending.getAndSet(true)) return;
    OrvoStandIn.postBackground(refresh * 1000, () -> {
      if (destroyed) return;
      refreshPending.set(false);
      if (shown) {
        reload();
      } else {
        refreshLater();
      }
    });
  }

  void userClose() {
    shown = false;
    if (OrvoStandIn.closeMissing) return;
    boolean twice = OrvoStandIn.closeTwice;
    OrvoStandIn.post(OrvoStandIn.closeLateMillis, () -> {
      if (destroyed) return;
      callback.onClosed();
      if (twice) callback.onClosed();
    });
  }

  private void record(String call) {
    synchronized (calls) {
      calls.add(call);
    }
  }

  // What the overlay received, for tests and the desktop renderer.
  public String getCalls() {
    synchronized (calls) {
      return String.join(";", calls);
    }
  }

  public boolean hasCallbackProxy() {
    return callback != null && java.lang.reflect.Proxy.isProxyClass(callback.getClass());
  }

  public String getAdUnitId() {
    return adUnitId;
  }

  public long getRefresh() {
    return refresh;
  }

  public float getX() {
    return x;
  }

  public float getY() {
    return y;
  }

  public float getWidth() {
    return width;
  }

  public float getHeight() {
    return height;
  }

  public String getTemplate() {
    return template;
  }

  public String getQuitType() {
    return quitType;
  }

  public float getPaddingStart() {
    return paddingStart;
  }

  public float getPaddingEnd() {
    return paddingEnd;
  }

  public float getPaddingTop() {
    return paddingTop;
  }

  public float getPaddingBottom() {
    return paddingBottom;
  }

  public boolean getSupportMedia() {
    return supportMedia;
  }

  public int getTimeClose() {
    return timeClose;
  }

  public boolean getReloadOnClick() {
    return reloadOnClick;
  }

  public boolean isShown() {
    return shown;
  }

  public boolean isDestroyed() {
    return destroyed;
  }
}
