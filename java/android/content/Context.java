package android.content;

import com.vandel.platform.MapSharedPreferences;
import java.util.HashMap;
import java.util.Map;

/** Desktop stand-in of the application context: a package name and named preferences. */
public class Context {
  private final String packageName;
  private final Map<String, MapSharedPreferences> preferences = new HashMap<>();

  public Context(String packageName) {
    this.packageName = packageName;
  }

  public String getPackageName() {
    return packageName;
  }

  public Context getApplicationContext() {
    return this;
  }

  public SharedPreferences getSharedPreferences(String name, int mode) {
    synchronized (preferences) {
      return preferences.computeIfAbsent(name, n -> new MapSharedPreferences());
    }
  }
}
