package android.preference;

import android.content.Context;
import android.content.SharedPreferences;

/** Desktop stand-in: the default preferences are those named after the package. */
public final class PreferenceManager {
  private PreferenceManager() {}

  public static SharedPreferences getDefaultSharedPreferences(Context context) {
    return context.getSharedPreferences(context.getPackageName() + "_preferences", 0);
  }
}
