#pragma once
// script::Class<T> — the one registration of a bound class — and script::Enum<E>.
//
// Each source folder binds its script-visible members in its own bind.cpp:
//
//     // core/bind.cpp
//     #include "platform/script/class.h"
//     void RegisterCoreBindings() {
//         if (!script::Registry::Global().FirstTime("core")) return;  // once per process
//         script::Class<AppFramework::Util>("AppFramework.Util")
//             .StaticProperty("DataPath", &AppFramework::Util::DataPath)      // getter only: read-only
//             .StaticMethod("md5", &AppFramework::Util::md5)
//             .StaticMethod("Random", static_cast<int (*)(int, int)>(&AppFramework::Util::Random))
//             .StaticMethod("Random", static_cast<float (*)(float, float)>(&AppFramework::Util::Random));
//         script::Class<ByteBuffer>("ByteBuffer")
//             .Constructor<>()                                   // ByteBuffer.New() / ByteBuffer()
//             .Constructor<const std::vector<uint8_t>&>()        // overloads by count, then Lua types
//             .Method("WriteInt", &ByteBuffer::WriteInt)         // buf:WriteInt(5)
//             .Property("Length", &ByteBuffer::Length)           // buf.Length
//             .Field("m_pos", &ByteBuffer::m_pos);               // buf.m_pos (read/write)
//         script::Class<AppFramework::GameManager, AppFramework::Manager>("AppFramework.GameManager")
//             .Method("SetProgressNum", &AppFramework::GameManager::SetProgressNum)
//             .Method("Hello", [](AppFramework::GameManager& self, int n) { return n + 1; });
//         script::Enum<AppFramework::LoadType>("AppFramework.LoadType")
//             .Value("Asset", AppFramework::LoadType::Asset);
//     }
//
// The signature of every folder's function is `void Register<Folder>Bindings()`
// (RegisterCoreBindings, RegisterUiBindings, ...); app/ calls them all once at
// start-up, before the first scene loads and before the Lua runtime binds its
// classes (LuaManager::BindLuaInterface -> Runtime::BindClasses). Tests call
// the ones they need. Registration is process-wide and Lua-free in effect: it
// also serves reflection (script::Registry) and, for components, the engine's
// class registry used by the scene/prefab loader.
//
// Members:
//   Constructor<A...>(), Constructor(callable(args...) -> std::shared_ptr<T>)   Class.New(...) / Class(...)
//   Method(name, memfn | callable(T& self, args...))       obj:Name(...)
//   StaticMethod(name, fn | callable(args...))               Class.Name(...)
//   Property(name, getter[, setter])                         obj.Name   (getter: memfn or callable(const T&))
//   Field(name, &T::member[, ReadOnly])                      obj.Name
//   StaticProperty(name, getter[, setter]), StaticField(name, &var[, ReadOnly]), Constant(name, value)
//   Event(name, &T::engineEventMember)                       id = obj.Name:Add(fn[, self]); obj.Name:Remove(id); :Clear()
// The same name registered twice adds an overload; overloads are chosen by the
// number of script arguments (an explicit nil counts, a missing one does not),
// then by how well the Lua types fit. A last parameter of type script::Varargs
// takes every remaining argument (`params`); an overload taking exactly the
// given number of arguments wins over one that takes them that way. A parameter of non-const lvalue-reference
// type that is not a bound class (std::string&, int&, ...) is an output
// parameter: it takes no argument and is returned after the return value.
// A C++ exception in a bound member becomes a Lua error carrying its what().
//
// Lifetimes of plain (non-engine) objects handed to scripts: by value they
// are copied; as std::shared_ptr they are shared; a field, or a reference or
// pointer returned by an instance member, is taken to live as long as that
// instance and keeps it alive (inside an engine object: dies with it); a
// static field lives as long as the process. A plain pointer or reference
// from anywhere else (a static member, a delegate argument) has no owner the
// scripts could hold and is refused with an error; wrap an object of static
// storage in script::ProcessLifetime(p). engine::Ref and std::shared_ptr
// results and fields travel by value.
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/event.h"
#include "platform/script/class_hooks.h"
#include "platform/script/convert.h"
#include "platform/script/registry.h"

namespace script {

struct ReadOnlyTag {};
inline constexpr ReadOnlyTag ReadOnly{};

namespace detail {

// ----- one parameter -----
template <class D>
constexpr bool IsBound() {
    if constexpr (std::is_same_v<D, Varargs>) return false;
    else return Lua<D>::kBound;
}
template <class D>
constexpr bool IsClassParam() {
    if constexpr (std::is_same_v<D, Varargs>) return false;
    else return IsLuaClass<D>();
}

template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kVar = std::is_same_v<D, Varargs>;  // every remaining argument
    static constexpr bool kRefToBound = std::is_reference_v<P> && std::is_class_v<D> && IsClassParam<D>();
    static constexpr bool kOut = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                                 !kVar && !IsBound<D>();
    // Varargs takes no fixed position: the arity counts the fixed arguments.
    static constexpr int kSlots = (kOut || kVar) ? 0 : 1;
    using Stored = std::conditional_t<kRefToBound, D*, D>;

    static Stored Load(lua_State* L, int i) {
        if constexpr (kVar) {
            Varargs v;
            const int top = lua_gettop(L);
            if (top >= i) v.values.reserve(static_cast<size_t>(top - i + 1));
            for (int k = i; k <= top; ++k) v.values.push_back(detail::ToValue(L, k));
            return v;
        } else if constexpr (kOut) {
            (void)L, (void)i;
            return D{};
        } else if constexpr (kRefToBound) {
            return static_cast<D*>(ResolveArg(L, i, ClassOf<D>(), false));
        } else {
            return Lua<D>::Get(L, i);
        }
    }
    static int Match(lua_State* L, int i) {
        if constexpr (kVar) return 1;
        else if constexpr (kOut) return 3;
        else if constexpr (kRefToBound) return lua_isnil(L, i) ? 0 : MatchObject(L, i, ClassOf<D>());
        else return Lua<D>::Match(L, i);
    }
    static Stored LoadValue(std::span<const Value> args, int i) {
        if constexpr (kVar) {
            return Varargs{std::vector<Value>(args.begin() + i, args.end())};
        } else if constexpr (kOut) {
            return D{};
        } else if constexpr (kRefToBound) {
            D* p = ValueOf<D*>::From(args[static_cast<size_t>(i)]);
            if (!p) throw base::ArgumentNullException("Value cannot be null.");
            return p;
        } else {
            return ValueOf<D>::From(args[static_cast<size_t>(i)]);
        }
    }
    static int MatchValue(std::span<const Value> args, int i) {
        if constexpr (kVar) return 1;
        else if constexpr (kOut) return 3;
        else if constexpr (kRefToBound) return ValueOf<D*>::Match(args[static_cast<size_t>(i)]) == 3 ? 3 : 0;
        else return ValueOf<D>::Match(args[static_cast<size_t>(i)]);
    }
    // Output parameters after the results (nothing for the others).
    static int PushOut(lua_State* L, Stored& s) {
        if constexpr (kOut) {
            Lua<D>::Push(L, s);
            return 1;
        } else {
            (void)L, (void)s;
            return 0;
        }
    }
    static void OutValue(std::vector<Value>& out, Stored& s) {
        if constexpr (kOut) out.push_back(ValueOf<D>::To(s));
        else (void)out, (void)s;
    }
    static decltype(auto) Pass(Stored& s) {
        if constexpr (kRefToBound) return static_cast<D&>(*s);
        else if constexpr (std::is_rvalue_reference_v<P> || !std::is_reference_v<P>) return std::move(s);
        else return static_cast<D&>(s);
    }
};

// Results. An object of a bound class returned by reference or pointer is
// taken to live as long as the object the member was called on (`parent`):
// its handle shares that object's owner. Anything else travels by value
// (engine::Ref and std::shared_ptr included).
template <class R, class D = std::remove_cvref_t<R>>
constexpr bool kResultIsReference = std::is_lvalue_reference_v<R> && std::is_class_v<D> && IsLuaClass<D>();
template <class R, class D = std::remove_cvref_t<R>>
constexpr bool kResultIsPointer =
    std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>> && IsLuaClass<std::remove_cv_t<std::remove_pointer_t<D>>>();

template <class R>
void PushResult(lua_State* L, std::add_rvalue_reference_t<R> r, const ObjectHandle* parent) {
    using D = std::remove_cvref_t<R>;
    if constexpr (kResultIsReference<R>) Lua<std::remove_reference_t<R>*>::PushSub(L, &r, parent);
    else if constexpr (kResultIsPointer<R>) Lua<D>::PushSub(L, r, parent);
    else Lua<D>::Push(L, std::forward<R>(r));
}
template <class R>
Value ResultValue(std::add_rvalue_reference_t<R> r, const ObjectHandle* parent) {
    using D = std::remove_cvref_t<R>;
    if constexpr (kResultIsReference<R>) return ValueOf<std::remove_reference_t<R>*>::To(&r, parent);
    else if constexpr (kResultIsPointer<R>) return ValueOf<D>::To(r, parent);
    else return ValueOf<D>::To(std::forward<R>(r));
}

template <class... A>
constexpr std::array<int, sizeof...(A) + 1> Offsets() {
    std::array<int, sizeof...(A) + 1> o{};
    constexpr int slots[] = {Arg<A>::kSlots..., 0};
    for (size_t i = 0; i < sizeof...(A); ++i) o[i + 1] = o[i] + slots[i];
    return o;
}

template <class R, class Tuple>
struct Invoker;
template <class... A>
constexpr bool VarargsLast() {
    constexpr bool var[] = {Arg<A>::kVar..., false};
    for (size_t i = 0; i + 1 < sizeof...(A); ++i)
        if (var[i]) return false;
    return true;
}

template <class R, class... A>
struct Invoker<R, std::tuple<A...>> {
    static_assert(VarargsLast<A...>(), "script::Varargs must be the last parameter");
    static constexpr std::array<int, sizeof...(A) + 1> kOff = Offsets<A...>();
    static constexpr int kArity = kOff[sizeof...(A)];
    static constexpr bool kVariadic = (false || ... || Arg<A>::kVar);

    template <class Call>
    static int CallLua(lua_State* L, int first, const ObjectHandle* parent, Call&& call) {
        return CallLuaImpl(L, first, parent, call, std::index_sequence_for<A...>{});
    }
    static int MatchLua(lua_State* L, int first) { return MatchLuaImpl(L, first, std::index_sequence_for<A...>{}); }
    template <class Call>
    static std::vector<Value> CallValues(std::span<const Value> args, const ObjectHandle* parent, Call&& call) {
        return CallValuesImpl(args, parent, call, std::index_sequence_for<A...>{});
    }
    static int MatchValues(std::span<const Value> args) {
        return MatchValuesImpl(args, std::index_sequence_for<A...>{});
    }

private:
    template <class Call, size_t... I>
    static int CallLuaImpl(lua_State* L, int first, const ObjectHandle* parent, Call& call, std::index_sequence<I...>) {
        (void)first, (void)parent;
        std::tuple<typename Arg<A>::Stored...> st{Arg<A>::Load(L, first + kOff[I])...};
        (void)st;
        int n = 0;
        if constexpr (std::is_void_v<R>) {
            call(Arg<A>::Pass(std::get<I>(st))...);
        } else {
            PushResult<R>(L, call(Arg<A>::Pass(std::get<I>(st))...), parent);
            n = 1;
        }
        ((n += Arg<A>::PushOut(L, std::get<I>(st))), ...);
        return n;
    }
    template <size_t... I>
    static int MatchLuaImpl(lua_State* L, int first, std::index_sequence<I...>) {
        (void)L, (void)first;
        int total = 1;
        bool ok = true;
        ((ok = ok && Add(total, Arg<A>::Match(L, first + kOff[I]))), ...);
        return ok ? total : 0;
    }
    template <class Call, size_t... I>
    static std::vector<Value> CallValuesImpl(std::span<const Value> args, const ObjectHandle* parent, Call& call,
                                             std::index_sequence<I...>) {
        (void)args, (void)parent;
        std::tuple<typename Arg<A>::Stored...> st{Arg<A>::LoadValue(args, kOff[I])...};
        (void)st;
        std::vector<Value> out;
        if constexpr (std::is_void_v<R>) {
            call(Arg<A>::Pass(std::get<I>(st))...);
            out.emplace_back();
        } else {
            out.push_back(ResultValue<R>(call(Arg<A>::Pass(std::get<I>(st))...), parent));
        }
        (Arg<A>::OutValue(out, std::get<I>(st)), ...);
        return out;
    }
    template <size_t... I>
    static int MatchValuesImpl(std::span<const Value> args, std::index_sequence<I...>) {
        (void)args;
        int total = 1;
        bool ok = true;
        ((ok = ok && Add(total, Arg<A>::MatchValue(args, kOff[I]))), ...);
        return ok ? total : 0;
    }
    static bool Add(int& total, int m) {
        total += m;
        return m > 0;
    }
};

// ----- callable traits -----
template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
#define QORV_LAMBDA_TRAITS(QUAL)                     \
    template <class K, class R, class... A>          \
    struct FnTraits<R (K::*)(A...) QUAL> {           \
        using Ret = R;                               \
        using Args = std::tuple<A...>;               \
    };
QORV_LAMBDA_TRAITS()
QORV_LAMBDA_TRAITS(const)
QORV_LAMBDA_TRAITS(noexcept)
QORV_LAMBDA_TRAITS(const noexcept)
#undef QORV_LAMBDA_TRAITS

template <class Tuple>
struct Tail;
template <class H, class... T>
struct Tail<std::tuple<H, T...>> {
    using Head = H;
    using Rest = std::tuple<T...>;
};

// Instance callables: member functions, or callables taking the object first.
template <class C, class F, class = void>
struct Inst {
    using Tr = FnTraits<F>;
    using Self = typename Tail<typename Tr::Args>::Head;
    using Ret = typename Tr::Ret;
    using Args = typename Tail<typename Tr::Args>::Rest;
    template <class... X>
    static decltype(auto) Invoke(F& f, C* obj, X&&... x) {
        if constexpr (std::is_pointer_v<Self>) return f(obj, std::forward<X>(x)...);
        else return f(*obj, std::forward<X>(x)...);
    }
};
#define QORV_MEMFN_TRAITS(QUAL)                                                    \
    template <class C, class K, class R, class... A>                               \
    struct Inst<C, R (K::*)(A...) QUAL, void> {                                    \
        using Ret = R;                                                             \
        using Args = std::tuple<A...>;                                             \
        template <class... X>                                                      \
        static decltype(auto) Invoke(R (K::*f)(A...) QUAL, C* obj, X&&... x) {     \
            return (static_cast<K*>(obj)->*f)(std::forward<X>(x)...);              \
        }                                                                          \
    };
QORV_MEMFN_TRAITS()
QORV_MEMFN_TRAITS(const)
QORV_MEMFN_TRAITS(noexcept)
QORV_MEMFN_TRAITS(const noexcept)
#undef QORV_MEMFN_TRAITS

// The trampoline of a method or static group holding one overload of
// callable F: the count of arguments, self and each argument are checked
// here as on the general path (RunGroup), which takes over for whatever this
// one does not serve (another count, several overloads, every error text
// about them). `call(fn, self, parent)` makes the call from `first` on.
template <bool kStatic, class F, class V, class Call>
struct Entry {
    __attribute__((noinline)) static int Run(lua_State* L) {
        const auto* g = static_cast<const MethodGroup*>(lua_touserdata(L, lua_upvalueindex(1)));
        constexpr int first = kStatic ? 1 : 2;
        if (g->isStatic != kStatic || g->overloads.size() != 1 || lua_gettop(L) - first + 1 != V::kArity)
            return RunGroup(L);
        try {
            const Overload& o = g->overloads.front();
            F& fn = *static_cast<F*>(o.fn.get());
            if constexpr (kStatic) {
                return Call::Run(L, fn, nullptr, nullptr);
            } else {
                const ObjectHandle* parent = nullptr;
                void* self = nullptr;
                Box* b = BoxAt(L, 1);
                if (b && b->h.cls == g->owner && b->h.IsAlive()) {
                    self = b->h.ptr;
                    parent = &b->h;
                } else {
                    self = ResolveSelf(L, 1, g->owner, &parent);
                }
                return Call::Run(L, fn, self, parent);
            }
        } catch (const std::exception& e) {
            return PushFailure(L, e);
        }
    }
    // Raised from here, where no C++ object of the call is alive.
    static int Raise(lua_State* L) {
        const int r = Run(L);
        return r < 0 ? lua_error(L) : r;
    }
};

template <class C, class F>
struct MethodCall {
    using I = Inst<C, F>;
    using V = Invoker<typename I::Ret, typename I::Args>;
    static int Run(lua_State* L, F& fn, void* self, const ObjectHandle* parent) {
        C* obj = static_cast<C*>(self);
        return V::CallLua(L, 2, parent, [&](auto&&... a) -> decltype(auto) {
            return I::Invoke(fn, obj, std::forward<decltype(a)>(a)...);
        });
    }
};
template <class F>
struct StaticCall {
    using Tr = FnTraits<F>;
    using V = Invoker<typename Tr::Ret, typename Tr::Args>;
    static int Run(lua_State* L, F& fn, void*, const ObjectHandle*) {
        return V::CallLua(L, 1, nullptr,
                          [&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); });
    }
};

template <class C, class F>
Overload MakeMethod(F f) {
    using I = Inst<C, F>;
    using V = Invoker<typename I::Ret, typename I::Args>;
    Overload o;
    o.arity = V::kArity;
    o.variadic = V::kVariadic;
    o.fn = std::make_shared<F>(std::move(f));
    o.matchLua = &V::MatchLua;
    o.matchValues = &V::MatchValues;
    if constexpr (!V::kVariadic) o.entry = &Entry<false, F, V, MethodCall<C, F>>::Raise;
    o.callLua = [](lua_State* L, const Overload& ov, void* self, const ObjectHandle* parent, int first) -> int {
        F& fn = *static_cast<F*>(ov.fn.get());
        C* obj = static_cast<C*>(self);
        return V::CallLua(L, first, parent, [&](auto&&... a) -> decltype(auto) {
            return I::Invoke(fn, obj, std::forward<decltype(a)>(a)...);
        });
    };
    o.callValues = [](const Overload& ov, void* self, const ObjectHandle* parent,
                      std::span<const Value> args) -> std::vector<Value> {
        F& fn = *static_cast<F*>(ov.fn.get());
        C* obj = static_cast<C*>(self);
        return V::CallValues(args, parent, [&](auto&&... a) -> decltype(auto) {
            return I::Invoke(fn, obj, std::forward<decltype(a)>(a)...);
        });
    };
    return o;
}

template <class F>
Overload MakeStatic(F f) {
    using Tr = FnTraits<F>;
    using V = Invoker<typename Tr::Ret, typename Tr::Args>;
    Overload o;
    o.arity = V::kArity;
    o.variadic = V::kVariadic;
    o.fn = std::make_shared<F>(std::move(f));
    o.matchLua = &V::MatchLua;
    o.matchValues = &V::MatchValues;
    if constexpr (!V::kVariadic) o.entry = &Entry<true, F, V, StaticCall<F>>::Raise;
    o.callLua = [](lua_State* L, const Overload& ov, void*, const ObjectHandle*, int first) -> int {
        F& fn = *static_cast<F*>(ov.fn.get());
        return V::CallLua(L, first, nullptr,
                          [&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); });
    };
    o.callValues = [](const Overload& ov, void*, const ObjectHandle*, std::span<const Value> args) -> std::vector<Value> {
        F& fn = *static_cast<F*>(ov.fn.get());
        return V::CallValues(args, nullptr,
                             [&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); });
    };
    return o;
}

// Events: a script-side proxy with Add/Remove/Clear over an engine::Event.
// The proxy holds the handle of the event's object: a plain object stays
// alive while a script holds the proxy, an engine object is checked.
template <class... A>
struct EventProxy {
    engine::Event<A...>* event = nullptr;
    ObjectHandle owner;
    engine::Event<A...>& Get() const {
        if (!event || !owner.IsAlive()) throw base::NullReferenceException("The event's owner has been destroyed.");
        return *event;
    }
    // A handler calling `fn`; once `fn` is released (or its runtime closed)
    // the handler does nothing and lets go of it. (It cannot take itself out
    // of the event: a copy of the event's object shares its handlers.)
    template <class Call>
    int AddHandler(ScriptFunction fn, Call call) const {
        return Get().Add([fn = std::move(fn), call](A... a) mutable {
            if (fn.IsNull()) {
                fn = ScriptFunction();
                return;
            }
            call(fn, a...);
        });
    }
    int Add(ScriptFunction fn) const {
        if (fn.IsNull()) return 0;
        return AddHandler(std::move(fn), [](const ScriptFunction& f, A&... a) { f.Call(a...); });
    }
    // `self` as a value: the reflection path (scripts pass their own self, see EventAdd).
    int Add(ScriptFunction fn, const Value& self) const {
        if (fn.IsNull()) return 0;
        if (self.IsNil()) return Add(std::move(fn));
        return AddHandler(std::move(fn), [self](const ScriptFunction& f, A&... a) {
            LendScope lend;
            std::array<Value, sizeof...(A) + 1> args{self, ValueOf<std::decay_t<A>>::To(a)...};
            lend.Seal();
            f.Invoke(std::span<const Value>(args.data(), args.size()), 0);
        });
    }
};

// The getter of an event member: a proxy holding the object's handle.
template <class C, class K, class... A>
struct EventGetter {
    using Proxy = EventProxy<A...>;
    using Member = engine::Event<A...> K::*;
    static Proxy Make(const Overload& o, void* self, const ObjectHandle* parent) {
        Proxy p;
        p.event = &(static_cast<K*>(static_cast<C*>(self))->**static_cast<Member*>(o.fn.get()));
        if (parent) p.owner = *parent;
        return p;
    }
    static Overload Build(Member member) {
        Overload o;
        o.fn = std::make_shared<Member>(member);
        o.matchLua = [](lua_State*, int) { return 1; };
        o.matchValues = [](std::span<const Value>) { return 1; };
        o.callLua = [](lua_State* L, const Overload& ov, void* self, const ObjectHandle* parent, int) -> int {
            Lua<Proxy>::Push(L, Make(ov, self, parent));
            return 1;
        };
        o.callValues = [](const Overload& ov, void* self, const ObjectHandle* parent,
                          std::span<const Value>) -> std::vector<Value> {
            return {ValueOf<Proxy>::To(Make(ov, self, parent))};
        };
        return o;
    }
};

// proxy:Add(fn, self) from scripts: the handler calls fn(self, ...) with the
// script's own self (same table, metatable and all), not a copy.
template <class... A>
struct EventAdd {
    using Proxy = EventProxy<A...>;
    static Overload Build() {
        Overload o = MakeMethod<Proxy>([](Proxy& p, ScriptFunction fn, const Value& self) { return p.Add(fn, self); });
        o.entry = nullptr;  // its own callLua below
        o.matchLua = [](lua_State* L, int first) { return Lua<ScriptFunction>::Match(L, first); };
        o.callLua = [](lua_State* L, const Overload&, void* self, const ObjectHandle*, int first) -> int {
            const Proxy& p = *static_cast<Proxy*>(self);
            ScriptFunction fn = ToFunction(L, first);
            int id = 0;
            if (!fn.IsNull()) id = lua_isnil(L, first + 1) ? p.Add(std::move(fn)) : p.Add(BindSelf(L, first, first + 1));
            lua_pushinteger(L, id);
            return 1;
        };
        return o;
    }
};

}  // namespace detail

template <class T, class Base = void>
class Class {
public:
    explicit Class(std::string_view fullName) : info_(DeclareAfterEngine(fullName)) {
        ClassSlot<T>() = info_;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
            const ClassInfo* b = ClassOf<Base>();
            if (!b) ThrowNotBound(typeid(Base).name());
            info_->SetBase(b, [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); });
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            info_->SetEngineCasts([](engine::Object* o) -> void* { return dynamic_cast<T*>(o); },
                                  [](void* p) -> engine::Object* { return static_cast<engine::Object*>(static_cast<T*>(p)); });
            hooks::OnEngineClass<T>(*info_);
        }
        Registry::Global().Touch();
    }

    template <class... A>
    Class& Constructor() {
        info_->AddConstructor(detail::MakeStatic([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); }));
        return *this;
    }
    // A constructor made by a factory callable(args...) -> std::shared_ptr<T>,
    // for script arguments that map onto the C++ constructors differently.
    template <class F>
    Class& Constructor(F factory) {
        info_->AddConstructor(detail::MakeStatic(std::move(factory)));
        return *this;
    }
    template <class F>
    Class& Method(const std::string& name, F f) {
        info_->AddMethod(name, detail::MakeMethod<T>(f), false);
        return *this;
    }
    template <class F>
    Class& StaticMethod(const std::string& name, F f) {
        info_->AddMethod(name, detail::MakeStatic(f), true);
        return *this;
    }
    template <class G>
    Class& Property(const std::string& name, G getter) {
        info_->AddProperty(name, false, false).get = detail::MakeMethod<T>(getter);
        return *this;
    }
    template <class G, class S>
    Class& Property(const std::string& name, G getter, S setter) {
        PropertyInfo& p = info_->AddProperty(name, false, false);
        p.get = detail::MakeMethod<T>(getter);
        p.set = detail::MakeMethod<T>(setter);
        hooks::OnProperty<T>(*info_, name);
        return *this;
    }
    template <class V, class K>
    Class& Field(const std::string& name, V K::*member) {
        PropertyInfo& p = info_->AddProperty(name, false, true);
        p.get = detail::MakeMethod<T>([member](T& self) -> V& { return self.*member; });
        p.set = detail::MakeMethod<T>([member](T& self, const V& v) { self.*member = v; });
        hooks::OnProperty<T>(*info_, name);
        return *this;
    }
    template <class V, class K>
    Class& Field(const std::string& name, V K::*member, ReadOnlyTag) {
        info_->AddProperty(name, false, true).get =
            detail::MakeMethod<T>([member](T& self) -> V& { return self.*member; });
        return *this;
    }
    template <class G>
    Class& StaticProperty(const std::string& name, G getter) {
        info_->AddProperty(name, true, false).get = detail::MakeStatic(getter);
        return *this;
    }
    template <class G, class S>
    Class& StaticProperty(const std::string& name, G getter, S setter) {
        PropertyInfo& p = info_->AddProperty(name, true, false);
        p.get = detail::MakeStatic(getter);
        p.set = detail::MakeStatic(setter);
        return *this;
    }
    template <class V>
    Class& StaticField(const std::string& name, V* var) {
        PropertyInfo& p = info_->AddProperty(name, true, true);
        p.get = StaticGetter(var);
        p.set = detail::MakeStatic([var](const V& v) { *var = v; });
        return *this;
    }
    template <class V>
    Class& StaticField(const std::string& name, V* var, ReadOnlyTag) {
        info_->AddProperty(name, true, true).get = StaticGetter(var);
        return *this;
    }
    template <class V>
    Class& Constant(const std::string& name, V value) {
        info_->AddConstant(name, ValueOf<V>::To(value));
        return *this;
    }
    // obj.Name:Add(fn[, self]) -> id, obj.Name:Remove(id), obj.Name:Clear()
    template <class... A, class K>
    Class& Event(const std::string& name, engine::Event<A...> K::*member) {
        RegisterProxy<A...>();
        info_->AddProperty(name, false, true).get = detail::EventGetter<T, K, A...>::Build(member);
        return *this;
    }

    ClassInfo& info() { return *info_; }

private:
    // A static variable of a bound class lives as long as the process.
    template <class V>
    static Overload StaticGetter(V* var) {
        if constexpr (detail::IsLuaClass<std::remove_const_t<V>>())
            return detail::MakeStatic([var]() { return ProcessLifetime(var); });
        else
            return detail::MakeStatic([var]() -> V& { return *var; });
    }
    static ClassInfo* DeclareAfterEngine(std::string_view fullName) {
        if constexpr (!std::is_same_v<T, engine::Object>) hooks::EnsureEngineBindings();
        return &Registry::Global().Declare(fullName, typeid(T));
    }
    template <class... A>
    static void RegisterProxy() {
        using Proxy = detail::EventProxy<A...>;
        if (ClassOf<Proxy>()) return;
        Class<Proxy> c(std::string("script.Event") + typeid(Proxy).name());
        c.Method("Add", [](Proxy& p, ScriptFunction fn) { return p.Add(std::move(fn)); });
        c.info().AddMethod("Add", detail::EventAdd<A...>::Build(), false);
        c.Method("Remove", [](Proxy& p, int id) { return p.Get().Remove(id); })
            .Method("Clear", [](Proxy& p) { p.Get().Clear(); });
    }

    ClassInfo* info_;
};

template <class E>
class Enum {
public:
    explicit Enum(std::string_view fullName) : info_(&Registry::Global().Declare(fullName, typeid(E))) {
        ClassSlot<E>() = info_;
        info_->SetEnum();
        Registry::Global().Touch();
    }
    Enum& Value(const std::string& name, E v) {
        info_->AddConstant(name, script::Value(static_cast<std::underlying_type_t<E>>(v)));
        return *this;
    }

private:
    ClassInfo* info_;
};

}  // namespace script
