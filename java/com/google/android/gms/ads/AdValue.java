package com.google.android.gms.ads;

/** Desktop stand-in of the ad SDK's paid value: micro-units, currency, precision. */
public final class AdValue {
  private final long valueMicros;
  private final String currencyCode;
  private final int precisionType;

  public AdValue(int precisionType, String currencyCode, long valueMicros) {
    this.precisionType = precisionType;
    this.currencyCode = currencyCode;
    this.valueMicros = valueMicros;
  }

  public long getValueMicros() {
    return valueMicros;
  }

  public String getCurrencyCode() {
    return currencyCode;
  }

  public int getPrecisionType() {
    return precisionType;
  }
}
