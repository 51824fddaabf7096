/*
 * Converts a Java list of maps into rows of text columns through JNI. The class and method lookups
 * are done first, then the list is walked by index and each map through the iterator of its key
 * set. Helpers signal failure by returning false and may leave a Java exception pending; the
 * public read method clears it, sets the error text and empties the rows.
 */
#include "platform/JniRows.h"

#include "platform/JniText.h"

namespace platform {

namespace {

// The methods the conversion calls, looked up once per answer. Class references are kept
// only where an instance check needs them and released at the end.
struct CollectionMethods {
    jclass listClass = nullptr;
    jclass mapClass = nullptr;
    jclass stringClass = nullptr;
    // Method ids are not references and need no release. They stay valid as long as their class is
    // loaded, which for these core Java classes is the life of the JVM.
    jmethodID listSize = nullptr;
    jmethodID listGet = nullptr;
    jmethodID mapKeySet = nullptr;
    jmethodID mapGet = nullptr;
    jmethodID setIterator = nullptr;
    jmethodID iteratorHasNext = nullptr;
    jmethodID iteratorNext = nullptr;
    jmethodID objectToString = nullptr;

    // Each lookup runs only if the one before succeeded, because a failed one leaves an exception
    // pending and no further lookup may follow it. Testing the last result of a chain therefore
    // covers the whole chain.
    bool lookUp(JNIEnv* env) {
        listClass = env->FindClass("java/util/List");
        mapClass = listClass ? env->FindClass("java/util/Map") : nullptr;
        stringClass = mapClass ? env->FindClass("java/lang/String") : nullptr;
        if (!stringClass) {
            return false;
        }
        listSize = env->GetMethodID(listClass, "size", "()I");
        listGet = listSize ? env->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;") : nullptr;
        mapKeySet = listGet ? env->GetMethodID(mapClass, "keySet", "()Ljava/util/Set;") : nullptr;
        mapGet =
            mapKeySet ? env->GetMethodID(mapClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;") : nullptr;
        if (!mapGet) {
            return false;
        }
        jclass setClass = env->FindClass("java/util/Set");
        if (!setClass) {
            return false;
        }
        setIterator = env->GetMethodID(setClass, "iterator", "()Ljava/util/Iterator;");
        env->DeleteLocalRef(setClass);
        if (!setIterator) {
            return false;
        }
        jclass iteratorClass = env->FindClass("java/util/Iterator");
        if (!iteratorClass) {
            return false;
        }
        iteratorHasNext = env->GetMethodID(iteratorClass, "hasNext", "()Z");
        iteratorNext =
            iteratorHasNext ? env->GetMethodID(iteratorClass, "next", "()Ljava/lang/Object;") : nullptr;
        env->DeleteLocalRef(iteratorClass);
        if (!iteratorNext) {
            return false;
        }
        jclass objectClass = env->FindClass("java/lang/Object");
        if (!objectClass) {
            return false;
        }
        objectToString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        env->DeleteLocalRef(objectClass);
        return objectToString != nullptr;
    }

    // Works after a partial lookUp too, since classes that were not found are still null.
    void release(JNIEnv* env) {
        for (jclass* c : {&listClass, &mapClass, &stringClass}) {
            if (*c) {
                env->DeleteLocalRef(*c);
                *c = nullptr;
            }
        }
    }
};

// The text of a key or value: a String as it is, anything else through toString().
bool textOf(JNIEnv* env, const CollectionMethods& methods, jobject value, std::string& out) {
    // The instance check spares a call into Java for strings and makes the cast to jstring valid.
    if (env->IsInstanceOf(value, methods.stringClass)) {
        out = text::fromJava(env, static_cast<jstring>(value));
        return true;
    }
    auto described = static_cast<jstring>(env->CallObjectMethod(value, methods.objectToString));
    if (env->ExceptionCheck()) {
        return false;
    }
    out = text::fromJava(env, described);
    if (described) {
        env->DeleteLocalRef(described);
    }
    return true;
}

// Adds the columns of one map to `row`.
bool readMap(JNIEnv* env, const CollectionMethods& methods, jobject map, engine::Row& row) {
    jobject keys = env->CallObjectMethod(map, methods.mapKeySet);
    if (env->ExceptionCheck() || !keys) {
        return false;
    }
    jobject iterator = env->CallObjectMethod(keys, methods.setIterator);
    // The iterator keeps its set alive on the Java side, so this reference is no longer needed.
    env->DeleteLocalRef(keys);
    if (env->ExceptionCheck() || !iterator) {
        return false;
    }
    bool ok = true;
    std::string name;
    std::string value;
    while (ok) {
        const jboolean more = env->CallBooleanMethod(iterator, methods.iteratorHasNext);
        if (env->ExceptionCheck()) {
            ok = false;
            break;
        }
        if (!more) {
            break;
        }
        jobject key = env->CallObjectMethod(iterator, methods.iteratorNext);
        if (env->ExceptionCheck()) {
            ok = false;
            break;
        }
        // There is no reference to delete for a null key, so the loop can go straight to the next
        // one.
        if (!key) {
            continue;
        }
        jobject element = env->CallObjectMethod(map, methods.mapGet, key);
        if (env->ExceptionCheck()) {
            ok = false;
        } else if (element) {
            ok = textOf(env, methods, key, name) && textOf(env, methods, element, value);
            if (ok) {
                // An Integer key 1 and a String key "1" both become "1"; the one visited later
                // overwrites the other.
                row.insert_or_assign(name, value);
            }
        }
        // Also reached after a failure. DeleteLocalRef is among the few JNI calls allowed while an
        // exception is pending.
        if (element) {
            env->DeleteLocalRef(element);
        }
        env->DeleteLocalRef(key);
    }
    env->DeleteLocalRef(iterator);
    return ok;
}

} // namespace

// Stops at the first bad row and gives up the whole answer: if the third of five rows is not a
// map, `error` names row 2, counted from zero, and the two rows already read are dropped.
bool JniRows::read(JNIEnv* env, jobject list, engine::Rows& rows, std::string& error) {
    rows.clear();
    if (!list) {
        return true;
    }
    CollectionMethods methods;
    bool ok = methods.lookUp(env);
    if (!ok) {
        error = "the Java collection classes could not be found";
    } else if (!env->IsInstanceOf(list, methods.listClass)) {
        ok = false;
        error = "the answer is not a list of rows";
    }
    jint count = 0;
    if (ok) {
        // Read once; the list must not shrink while it is being walked, or get would throw and the
        // answer be refused.
        count = env->CallIntMethod(list, methods.listSize);
        if (env->ExceptionCheck()) {
            ok = false;
            error = "the size of the answer could not be read";
        }
    }
    if (ok) {
        rows.reserve(static_cast<std::size_t>(count));
    }
    for (jint i = 0; ok && i < count; ++i) {
        jobject element = env->CallObjectMethod(list, methods.listGet, i);
        if (env->ExceptionCheck()) {
            // A null or non-map element counts as a failure instead of being skipped, so the rows
            // returned on success correspond one to one to the list's elements.
            ok = false;
        } else if (!element || !env->IsInstanceOf(element, methods.mapClass)) {
            ok = false;
        } else {
            engine::Row row;
            ok = readMap(env, methods, element, row);
            if (ok) {
                rows.push_back(std::move(row));
            }
        }
        if (element) {
            env->DeleteLocalRef(element);
        }
        if (!ok) {
            error = "row " + std::to_string(i) + " of the answer is not a readable map of columns";
        }
    }
    // An exception left pending would be thrown in the Java caller once the native method returns,
    // and would restrict the JNI calls made until then.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
    methods.release(env);
    if (!ok) {
        rows.clear();
    }
    return ok;
}

} // namespace platform
