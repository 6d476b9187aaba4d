package com.vandel.vnativeads;

import com.google.android.gms.ads.AdValue;

/** What the native overlay reports, always from its worker thread. */
public interface OrvoNativeOverlayCallback {
  void onLoadSucceed();

  void onLoadFailed(Object error);

  void onClosed();

  void onClicked();

  void onImpression();

  void onAdPaidWithInfo(AdValue value, String adSourceJson);
}
