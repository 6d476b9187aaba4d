package com.google.android.gms.ads;

/** Desktop stand-in of the ad SDK's load error; its text form can be made to fail. */
public final class LoadAdError {
  private final int code;
  private final String message;
  private final boolean unreadable;

  public LoadAdError(int code, String message, boolean unreadable) {
    this.code = code;
    this.message = message;
    this.unreadable = unreadable;
  }

  @Override
  public String toString() {
    if (unreadable) throw new IllegalStateException("error text unavailable");
    return code + ": " + message;
  }
}
