package com.vandel.platform;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * The invocation handler of the Java bridge's proxies: every interface call goes to the C++
 * handler registered under {@code id}, on the calling thread. The methods of Object are
 * answered here, so a proxy can sit in collections and logs. The C++ handler lives until the
 * bridge releases the proxy or the proxy is collected.
 */
public final class NativeInvocationHandler implements InvocationHandler {
  private static final Cleaner cleaner = Cleaner.create();
  private final long id;
  private final String interfaceName;

  private NativeInvocationHandler(long id, String interfaceName) {
    this.id = id;
    this.interfaceName = interfaceName;
  }

  public static Object newProxy(String interfaceName, long id) throws ClassNotFoundException {
    ClassLoader loader = ClassLoader.getSystemClassLoader();
    Class<?> type = Class.forName(interfaceName, true, loader);
    Object proxy =
        Proxy.newProxyInstance(
            loader, new Class<?>[] {type}, new NativeInvocationHandler(id, interfaceName));
    final long handlerId = id;
    cleaner.register(proxy, () -> release0(handlerId));
    return proxy;
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "hashCode":
          return System.identityHashCode(proxy);
        case "equals":
          return proxy == args[0];
        default:
          return "NativeProxy(" + interfaceName + ")";
      }
    }
    return invoke0(id, method.getName(), args == null ? new Object[0] : args);
  }

  private static native Object invoke0(long id, String method, Object[] args);

  private static native void release0(long id);
}
