package android.content;

/** Desktop stand-in of the platform's key-value preferences (the calls the app makes). */
public interface SharedPreferences {
  String getString(String key, String defValue);

  int getInt(String key, int defValue);

  boolean getBoolean(String key, boolean defValue);

  boolean contains(String key);

  Editor edit();

  /** Changes, applied together. */
  interface Editor {
    Editor putString(String key, String value);

    Editor putInt(String key, int value);

    Editor putBoolean(String key, boolean value);

    Editor remove(String key);

    Editor clear();

    void apply();

    boolean commit();
  }
}
