package com.vandel.platform;

import android.content.Context;

/**
 * The application context of a desktop run, made on first use. Its package name comes from
 * the system property "loopstage.packageName" (default "com.vandel.loopstage").
 */
public final class DesktopApplication {
  private static Context current;

  private DesktopApplication() {}

  public static synchronized Context currentApplication() {
    if (current == null) {
      current = new Context(System.getProperty("loopstage.packageName", "com.vandel.loopstage"));
    }
    return current;
  }
}
