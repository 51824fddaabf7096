package com.quelda.mysql;

import java.lang.ref.WeakReference;
import java.util.AbstractMap;
import java.util.AbstractSet;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

// The platform side of the tablet's database bridge as the tests play it: it records the
// calls the application makes and, when a test tells it to, answers through the native
// entry points, from the calling thread or from a thread of its own.
public final class DatabaseUtilsAndroid {
    public static native void onFinishConnectingDatabaseCppFunction();
    public static native void onFailConnectingDatabaseCppFunction(int code, String message);
    public static native void onFinishClosingConnectionCppFunction();
    public static native void onFailClosingConnectionCppFunction(int code, String message);
    public static native void onFinishExecutingQueryCppFunction(ArrayList<Map<Object, Object>> rows);
    public static native void onFailExecutingQueryCppFunction(int code, String message);

    private static final List<String[]> calls = new ArrayList<>();
    // When set, the next call from the application throws, as a broken platform executor would.
    private static boolean refuseNextCall = false;

    private DatabaseUtilsAndroid() {}

    // --- Called by the application ---

    public static synchronized void connectDatabase(String server, String port, String database, String user,
                                                    String password) {
        refuseIfAsked();
        calls.add(new String[] {"connectDatabase", server, port, database, user, password});
    }

    public static synchronized void executeQueryType(String kind, String[] params) {
        refuseIfAsked();
        String[] call = new String[params.length + 2];
        call[0] = "executeQueryType";
        call[1] = kind;
        System.arraycopy(params, 0, call, 2, params.length);
        calls.add(call);
    }

    private static void refuseIfAsked() {
        if (refuseNextCall) {
            refuseNextCall = false;
            throw new IllegalStateException("the executor is not running");
        }
    }

    // --- Used by the tests ---

    // The calls received since the last time, oldest first; each is the method name followed by
    // its arguments.
    public static synchronized String[][] takeCalls() {
        String[][] taken = calls.toArray(new String[0][]);
        calls.clear();
        return taken;
    }

    public static synchronized void refuseNextCall() {
        refuseNextCall = true;
    }

    // Calls one entry point. `answer` names it; `code` and `message` are used by the failures,
    // `rowCount` by "rows" (0 for the sample rows, -1 for a null list). With `fromOwnThread`
    // the call is made by a new thread, and this returns once that thread has finished.
    public static void answer(String answer, int code, String message, int rowCount, boolean fromOwnThread)
        throws InterruptedException {
        Runnable call = () -> {
            switch (answer) {
            case "connected":
                onFinishConnectingDatabaseCppFunction();
                break;
            case "connectFailed":
                onFailConnectingDatabaseCppFunction(code, message);
                break;
            case "closed":
                onFinishClosingConnectionCppFunction();
                break;
            case "closeFailed":
                onFailClosingConnectionCppFunction(code, message);
                break;
            case "rows":
                onFinishExecutingQueryCppFunction(rowCount < 0 ? null : rowCount == 0 ? sampleRows() : manyRows(rowCount));
                break;
            case "executeFailed":
                onFailExecutingQueryCppFunction(code, message);
                break;
            default:
                throw new IllegalArgumentException("no answer is called " + answer);
            }
        };
        if (!fromOwnThread) {
            call.run();
            return;
        }
        Thread thread = new Thread(call, "platform-executor");
        thread.start();
        thread.join();
    }

    // Two rows as a driver hands them over: a NULL column, a key that appears twice as text
    // (the later value wins), a number, an empty text, and letters from outside ASCII, one of
    // them outside the basic plane.
    private static ArrayList<Map<Object, Object>> sampleRows() {
        ArrayList<Map<Object, Object>> rows = new ArrayList<>();
        Map<Object, Object> first = new LinkedHashMap<>();
        first.put("id", "7");
        first.put("name", "K\u00e4sesp\u00e4tzle \u5bff\u53f8 \ud83c\udf55");
        first.put("note", null);
        first.put(new StringBuilder("id"), "8");
        first.put("quantity", Integer.valueOf(3));
        rows.add(first);
        Map<Object, Object> second = new LinkedHashMap<>();
        second.put("id", "9");
        second.put("note", "");
        second.put("name", "O'Brien \"still\"");
        rows.add(second);
        return rows;
    }

    private static WatchedRows lastManyRows = null;

    private static ArrayList<Map<Object, Object>> manyRows(int count) {
        List<Map<Object, Object>> rows = new ArrayList<>(count);
        for (int i = 0; i < count; ++i) {
            Map<Object, Object> row = new LinkedHashMap<>();
            row.put("id", Integer.toString(i));
            row.put("name", "Tisch " + i);
            row.put("room", "Saal");
            row.put("closed", null);
            rows.add(row);
        }
        lastManyRows = new WatchedRows(rows);
        return lastManyRows;
    }

    // How many objects of rows already read the application still held, at most, while it read
    // the last answer of many rows. Each of them is a local reference it did not release in time.
    public static synchronized int heldTooLong() {
        return lastManyRows == null ? -1 : lastManyRows.mostHeld;
    }

    // An answer whose every element, key set, iterator, key and value is a new object each time
    // the application asks for it. Every thousand rows it collects the garbage and counts the
    // objects handed out since the last count that are still alive: only a local reference of
    // the application can hold them.
    private static final class WatchedRows extends ArrayList<Map<Object, Object>> {
        private static final long serialVersionUID = 1L;
        private final transient List<WeakReference<Object>> handedOut = new ArrayList<>();
        int mostHeld = 0;

        WatchedRows(List<Map<Object, Object>> rows) {
            super(rows);
        }

        @Override
        public Map<Object, Object> get(int index) {
            if (index > 0 && index % 1000 == 0) {
                countHeld();
            }
            return watch(new WatchedMap(super.get(index)));
        }

        <T> T watch(T object) {
            handedOut.add(new WeakReference<>(object));
            return object;
        }

        private void countHeld() {
            System.gc();
            int held = 0;
            for (WeakReference<Object> reference : handedOut) {
                if (reference.get() != null) {
                    ++held;
                }
            }
            mostHeld = Math.max(mostHeld, held);
            handedOut.clear();
        }

        private final class WatchedMap extends AbstractMap<Object, Object> {
            private final Map<Object, Object> row;

            WatchedMap(Map<Object, Object> row) {
                this.row = row;
            }

            @Override
            public Object get(Object key) {
                Object value = row.get(key);
                return value == null ? null : watch(new String(value.toString()));
            }

            @Override
            public Set<Object> keySet() {
                return watch(new AbstractSet<Object>() {
                    @Override
                    public Iterator<Object> iterator() {
                        Iterator<Object> keys = row.keySet().iterator();
                        return watch(new Iterator<Object>() {
                            @Override
                            public boolean hasNext() {
                                return keys.hasNext();
                            }

                            @Override
                            public Object next() {
                                return watch(new String(keys.next().toString()));
                            }
                        });
                    }

                    @Override
                    public int size() {
                        return row.size();
                    }
                });
            }

            @Override
            public Set<Map.Entry<Object, Object>> entrySet() {
                return row.entrySet();
            }
        }
    }
}
