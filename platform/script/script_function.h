#pragma once
// ScriptFunction: a handle held by C++ on a function of the scripts.
//
// - Null (false) when missing, released, or when its runtime has been closed;
//   a handle outliving its runtime never touches the freed state.
// - Copies share one reference. `Release()` drops it at once for every copy;
//   a reference whose last copy is dropped without Release is reclaimed by the
//   runtime's per-frame collection step (Runtime::Collect, run by the looper).
// - A Lua error inside a call restores the Lua stack and throws
//   script::ScriptException (text + traceback); calling a null handle throws
//   script::ScriptException too.
// No Lua headers here, so any folder may hold and call script functions.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/script/value.h"
#include "platform/script/value_convert.h"

namespace script {

namespace detail {
struct StateCore;
struct FunctionRef {
    std::weak_ptr<StateCore> state;
    // The same state, for calls on the main thread: valid while `state` has
    // not expired (a call then needs no atomic lock of `state`).
    StateCore* core = nullptr;
    int ref = -1;
    bool released = false;
    FunctionRef(std::weak_ptr<StateCore> s, int r) : state(std::move(s)), core(state.lock().get()), ref(r) {}
    ~FunctionRef();  // hands the reference to the collection step
    // The state while this reference can be used (not released, state open), else nullptr.
    StateCore* Live() const;
};
}  // namespace detail

namespace detail {
// Arguments that can carry no plain pointer: nothing of theirs is lent, so a
// call with only these needs no LendScope.
template <class T>
constexpr bool kLendsNothing = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                               std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> ||
                               std::is_same_v<T, Value>;

template <class... A, class Call>
decltype(auto) WithLoans(Call&& call) {
    if constexpr ((kLendsNothing<std::decay_t<A>> && ...)) {
        return call([] {});
    } else {
        LendScope lend;
        return call([&lend] { lend.Seal(); });
    }
}
}  // namespace detail

class ScriptFunction {
public:
    ScriptFunction() = default;
    explicit ScriptFunction(std::shared_ptr<detail::FunctionRef> ref) : ref_(std::move(ref)) {}

    bool IsNull() const;
    explicit operator bool() const { return !IsNull(); }
    // Drops the reference now (main thread); every copy tests null afterwards.
    void Release();

    // Call with typed arguments, results dropped. Plain (non-engine) objects
    // passed by pointer are lent to the call: a script keeping one finds it
    // destroyed once the call has returned.
    template <class... A>
    void Call(A&&... args) const {
        detail::WithLoans<A...>([&](auto seal) {
            std::array<Value, sizeof...(A)> a{ValueOf<std::decay_t<A>>::To(std::forward<A>(args))...};
            seal();
            Invoke(std::span<const Value>(a.data(), a.size()), 0);
        });
    }
    // Call with typed arguments; the first result (nil when none).
    template <class... A>
    Value CallResult(A&&... args) const {
        return detail::WithLoans<A...>([&](auto seal) {
            std::array<Value, sizeof...(A)> a{ValueOf<std::decay_t<A>>::To(std::forward<A>(args))...};
            seal();
            return InvokeFirst(std::span<const Value>(a.data(), a.size()));
        });
    }
    // Call with an argument array; all results (or at most `maxResults` when >= 0).
    std::vector<Value> Invoke(std::span<const Value> args, int maxResults = -1) const;
    // The first result only (nil when none).
    Value InvokeFirst(std::span<const Value> args) const;

    // Same Lua function (raw equality) as another live handle.
    bool SameFunction(const ScriptFunction& o) const;
    // Registry reference, for the binding layer; -1 when null.
    int reference() const;
    const std::shared_ptr<detail::FunctionRef>& handle() const { return ref_; }

private:
    std::shared_ptr<detail::FunctionRef> ref_;
};

}  // namespace script

#include <functional>

namespace script {

template <>
struct ValueOf<ScriptFunction> {
    static constexpr bool kBound = false;
    static Value To(const ScriptFunction& f) { return f.IsNull() ? Value() : Value(f); }
    static ScriptFunction From(const Value& v) {
        if (v.IsNil()) return {};
        if (v.kind() == Value::Kind::Function) return v.AsFunction();
        detail::ThrowCast(v, "function");
    }
    static int Match(const Value& v) { return v.kind() == Value::Kind::Function ? 3 : v.IsNil() ? 2 : 0; }
};

// Delegates made from script functions: calling one calls the script
// (a script error throws ScriptException); a null function gives an empty one.
template <class R, class... A>
std::function<R(A...)> MakeDelegate(ScriptFunction f) {
    if (f.IsNull()) return {};
    return [f = std::move(f)](A... args) -> R {
        if constexpr (std::is_void_v<R>) {
            f.Call(std::forward<A>(args)...);
        } else {
            return ValueOf<std::decay_t<R>>::From(f.CallResult(std::forward<A>(args)...));
        }
    };
}

template <class R, class... A>
struct ValueOf<std::function<R(A...)>> {
    static constexpr bool kBound = false;
    static Value To(const std::function<R(A...)>& f) {
        if (!f) return Value();
        throw base::NotSupportedException("A native delegate cannot be handed to scripts.");
    }
    static std::function<R(A...)> From(const Value& v) { return MakeDelegate<R, A...>(ValueOf<ScriptFunction>::From(v)); }
    static int Match(const Value& v) { return ValueOf<ScriptFunction>::Match(v); }
};

}  // namespace script
