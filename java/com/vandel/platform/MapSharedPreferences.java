package com.vandel.platform;

import android.content.SharedPreferences;
import java.util.HashMap;
import java.util.Map;

/** In-memory preferences of a desktop run; the consent stand-in writes the IAB TCF keys here. */
public final class MapSharedPreferences implements SharedPreferences {
  private final Map<String, Object> values = new HashMap<>();

  @Override
  public synchronized String getString(String key, String defValue) {
    Object v = values.get(key);
    return v instanceof String ? (String) v : defValue;
  }

  @Override
  public synchronized int getInt(String key, int defValue) {
    Object v = values.get(key);
    return v instanceof Integer ? (Integer) v : defValue;
  }

  @Override
  public synchronized boolean getBoolean(String key, boolean defValue) {
    Object v = values.get(key);
    return v instanceof Boolean ? (Boolean) v : defValue;
  }

  @Override
  public synchronized boolean contains(String key) {
    return values.containsKey(key);
  }

  @Override
  public Editor edit() {
    return new MapEditor();
  }

  private final class MapEditor implements Editor {
    private final Map<String, Object> puts = new HashMap<>();
    private boolean clear;

    @Override
    public Editor putString(String key, String value) {
      puts.put(key, value);
      return this;
    }

    @Override
    public Editor putInt(String key, int value) {
      puts.put(key, value);
      return this;
    }

    @Override
    public Editor putBoolean(String key, boolean value) {
      puts.put(key, value);
      return this;
    }

    @Override
    public Editor remove(String key) {
      puts.put(key, null);
      return this;
    }

    @Override
    public Editor clear() {
      clear = true;
      return this;
    }

    @Override
    public void apply() {
      commit();
    }

    @Override
    public boolean commit() {
      synchronized (MapSharedPreferences.this) {
        if (clear) values.clear();
        for (Map.Entry<String, Object> e : puts.entrySet()) {
          if (e.getValue() == null) {
            values.remove(e.getKey());
          } else {
            values.put(e.getKey(), e.getValue());
          }
        }
      }
      return true;
    }
  }
}
