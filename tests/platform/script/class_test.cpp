/*
 * Binds a few small C++ types to script classes and checks them from two sides: script source run
 * in a Runtime, and calls by name through script::ClassInfo. Bind fills the global registry once
 * per process, and each test then builds its own Runtime, which must take the classes over with
 * BindClasses before any script names them. Most checks run a chunk through Eval and compare its
 * first result, or look for a piece of text in the ScriptException. The static members of the
 * bound types outlive the single tests, so what one test leaves in them is there for the next.
 */
#include "platform/script/class.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/player.h"
#include "platform/script/runtime.h"
#include "platform/script/script_exception.h"

namespace {

using script::Runtime;
using script::ScriptException;
using script::Value;

// The values have gaps on purpose of the checks: a script reading Angry must get 7, which neither
// its position nor a count of the names would give.
enum class Mood { Calm = 1, Angry = 7 };

struct Counter {
    Counter() = default;
    explicit Counter(int start) : value(start) {}
    int value = 0;
    std::string label = "c";
    // The two Add overloads differ in argument, in result type and in the member they change: a
    // number adds to `value`, a text is appended to `label`.
    int Add(int n) { return value += n; }
    std::string Add(const std::string& s) { return label += s; }
    // Each overload of Which returns a word of its own, so a script's result shows which one was
    // chosen.
    std::string Which(int) { return "int"; }
    std::string Which(const std::string&) { return "string"; }
    std::string Which(bool) { return "bool"; }
    // An explicit nil arrives as an empty optional: Which(nil, 1) gives "nil" and Which(4, 1)
    // gives "value".
    std::string Which(std::optional<int> x, int) { return x ? "value" : "nil"; }
    // Scripts do not pass `out`. It comes back as an extra result after the return value, so a
    // counter of 5 yields 5 and "c!".
    int Label(std::string& out) const {  // output parameter
        out = label + "!";
        return value;
    }
    void Fail() { throw base::ArgumentException("bad counter"); }
    // This is 2^53 + 1, the first whole number a double cannot hold. Passed as an ordinary script
    // number it would turn into 9007199254740992.
    int64_t Big() const { return 9007199254740993LL; }
    // The largest unsigned 64-bit value; treated as signed it would read as -1.
    uint64_t UBig() const { return 18446744073709551615ULL; }
    int64_t Echo64(int64_t v) const { return v; }
    // The zero bytes at both ends show that the length is carried along: a conversion that stopped
    // at the first zero would give 0 bytes instead of 3.
    std::vector<uint8_t> Bytes() const { return {0x00, 0x41, 0x00}; }
    size_t ByteCount(const std::vector<uint8_t>& b) const { return b.size(); }
    std::vector<std::string> Names() const { return {"a", "b"}; }
    std::map<std::string, int> Map() const { return {{"x", 1}}; }
    engine::Vector3 Move(engine::Vector3 v) const { return {v.x + 1, v.y, v.z}; }
    Mood mood = Mood::Calm;
    // Empty until set, and an empty function reads as nil in scripts.
    std::function<int(int)> transform;
    // Stores a C++ lambda with no script function behind it, so reading `transform` from a script
    // afterwards is an error.
    void SetNativeTransform() { transform = [](int x) { return x + 1; }; }
    static int created;
    static int Twice(int x) { return 2 * x; }
};
int Counter::created = 0;

// What trailing arguments arrived: "var:<count>" then each one's kind.
std::string Trailing(const script::Varargs& rest) {
    // The count comes first, so trailing nils stay visible: the values 1, nil, "z" give
    // "var:3,1,nil,z".
    std::string s = "var:" + std::to_string(rest.values.size());
    for (const Value& v : rest.values) {
        switch (v.kind()) {
            case Value::Kind::Nil: s += ",nil"; break;
            case Value::Kind::String: s += "," + v.AsString(); break;
            case Value::Kind::Array: s += ",array" + std::to_string(v.AsArray().size()); break;
            // Numbers print as their text; a kind not named above, such as a bool or an object,
            // becomes "other".
            default: s += v.IsNumber() ? "," + v.ToString() : ",other";
        }
    }
    return s;
}

// Has no fields of its own: `value` and Add come from Counter, so calls on a Special test the
// lookup in the base class.
struct Special : Counter {
    int Extra() const { return value * 10; }
};

// Plain objects reached through other objects: fields, reference and pointer
// results, events.
struct Inner {
    int x = 0;
};
// Offers its Inner objects in each form a binding has to handle: as a value inside, by reference,
// by plain pointer and by shared pointer. What differs between them is who owns the object a
// script ends up holding.
struct Outer {
    Inner inner;
    Inner part;
    engine::Ref<engine::GameObject> target;
    // Allocated on its own, so it can outlive this Outer, whereas `inner` and `part` lie inside it
    // and end with it.
    std::shared_ptr<Inner> held = std::make_shared<Inner>();
    const Inner& Peek() const { return inner; }
    const std::shared_ptr<Inner>& HeldConst() const { return held; }
    engine::Ref<engine::GameObject>& TargetRef() { return target; }
    engine::Event<int> changed;
    Inner& Ref() { return inner; }
    Inner* Ptr() { return &inner; }
    // Returns by reference what Share() returns as a shared pointer, so one object can reach a
    // script by two routes with different owners. It must not be called after Drop(), which leaves
    // `held` null.
    Inner& Held() { return *held; }
    std::shared_ptr<Inner> Share() const { return held; }
    void Drop() { held.reset(); }
    void Raise(int n) { changed(n); }
    static Inner loose;
    // Returns a bare address that carries no hint of an owner; scripts get an error for it,
    // although the object itself is static.
    static Inner* Loose() { return &loose; }
    // One object for the whole process. Handlers added to its event stay there across tests until
    // cleared.
    static Outer shared;
};
Inner Outer::loose;
Outer Outer::shared;

void Bind() {
    // SetUp calls Bind for each test, but the registry is global, so the types are registered on
    // the first call only.
    if (!script::Registry::Global().FirstTime("class_test")) return;
    // An overloaded member needs the static_cast, since its bare address is ambiguous. A lambda
    // taking Counter& or const Counter& first works as a member, with that parameter as self.
    // Repeating a name adds an overload instead of replacing the earlier one.
    script::Class<Counter>("Test.Counter")
        .Constructor<>()
        .Constructor<int>()
        .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add))
        .Method("Add", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Add))
        .Method("Which", static_cast<std::string (Counter::*)(int)>(&Counter::Which))
        .Method("Which", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Which))
        .Method("Which", static_cast<std::string (Counter::*)(bool)>(&Counter::Which))
        .Method("Which", static_cast<std::string (Counter::*)(std::optional<int>, int)>(&Counter::Which))
        .Method("Label", &Counter::Label)
        .Method("Fail", &Counter::Fail)
        .Method("Big", &Counter::Big)
        .Method("UBig", &Counter::UBig)
        .Method("Echo64", &Counter::Echo64)
        .Method("Bytes", &Counter::Bytes)
        .Method("ByteCount", &Counter::ByteCount)
        .Method("Names", &Counter::Names)
        .Method("Map", &Counter::Map)
        .Method("Move", &Counter::Move)
        .Method("Plus", [](Counter& c, int n) { return c.value + n; })
        .Field("value", &Counter::value)
        .Field("mood", &Counter::mood)
        .Field("transform", &Counter::transform)
        .Method("SetNativeTransform", &Counter::SetNativeTransform)
        .Property("Double", [](const Counter& c) { return c.value * 2; })
        .StaticMethod("Twice", &Counter::Twice)
        .StaticMethod("Pick", [](int) { return std::string("int"); })
        .StaticMethod("Pick", [](int, int) { return std::string("two"); })
        .StaticMethod("Pick", [](const std::string&, script::Varargs rest) { return Trailing(rest); })
        .Method("Rest", [](Counter& c, int n, const script::Varargs& rest) { return c.value + n + static_cast<int>(rest.values.size()); })
        .StaticField("created", &Counter::created)
        .Constant("Limit", 99);
    // The second template argument names the bound base class; through it scripts find Add and
    // `value` on a Special.
    script::Class<Special, Counter>("Test.Special").Constructor<>().Method("Extra", &Special::Extra);
    script::Class<Inner>("Test.Inner").Constructor<>().Field("x", &Inner::x);
    // ReadOnly guards the member itself, not what is in it: a script cannot assign `inner`, but
    // may still write inner.x through the handle it reads.
    script::Class<Outer>("Test.Outer")
        .Constructor<>()
        .Field("inner", &Outer::inner, script::ReadOnly)
        .Field("part", &Outer::part)
        .Field("target", &Outer::target)
        .Field("held", &Outer::held)
        .Method("Peek", &Outer::Peek)
        .Method("HeldConst", &Outer::HeldConst)
        .Method("TargetRef", &Outer::TargetRef)
        .Method("Ref", &Outer::Ref)
        .Method("Ptr", &Outer::Ptr)
        .Method("Held", &Outer::Held)
        .Method("Share", &Outer::Share)
        .Method("Drop", &Outer::Drop)
        .Method("Raise", &Outer::Raise)
        .Event("changed", &Outer::changed)
        .StaticMethod("Loose", &Outer::Loose)
        .StaticField("shared", &Outer::shared, script::ReadOnly);
    script::Enum<Mood>("Test.Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry);
}

class ClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bind has to come first: BindClasses can give the runtime only what is registered by
        // then.
        Bind();
        rt.BindClasses();
        rt.Start();
    }
    // Hands back the first result only, and a nil Value if the chunk returns nothing. Tests that
    // need further results call DoString themselves.
    Value Eval(const std::string& code) {
        auto r = rt.DoString(code);
        return r.empty() ? Value() : r[0];
    }
    // Declared before the runtime, so it is built first and still exists while the runtime is
    // destroyed.
    engine::Player player;
    Runtime rt;
};

TEST_F(ClassTest, ConstructorsMethodsAndOverloads) {
    // An object can be made with Class.New(...) or by calling the class itself, as on the next
    // line; the arguments pick the constructor either way. Here 5 + 2 gives 7.
    EXPECT_EQ(Eval("local c = Test.Counter.New(5); c:Add(2); return c.value").ToDouble(), 7);
    EXPECT_EQ(Eval("local c = Test.Counter(3); return c:Plus(1)").ToDouble(), 4);
    EXPECT_EQ(Eval("local c = Test.Counter(); return c:Add('x')").AsString(), "cx");
    EXPECT_EQ(Eval("return Test.Counter():Which(1)").AsString(), "int");
    EXPECT_EQ(Eval("return Test.Counter():Which('s')").AsString(), "string");
    EXPECT_EQ(Eval("return Test.Counter():Which(true)").AsString(), "bool");
    // An explicit nil is an argument: the two-parameter overload.
    EXPECT_EQ(Eval("return Test.Counter():Which(nil, 1)").AsString(), "nil");
    EXPECT_EQ(Eval("return Test.Counter():Which(4, 1)").AsString(), "value");
    // No overload takes zero arguments, and the missing one is not filled in with nil.
    EXPECT_THROW(Eval("return Test.Counter():Which()"), ScriptException);
}

TEST_F(ClassTest, TrailingArgumentsAndTheirOverloads) {
    struct Case {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"Test.Counter.Pick(1)", "int"},               // exact count wins over trailing arguments
        {"Test.Counter.Pick(1, 2)", "two"},
        {"Test.Counter.Pick('a')", "var:0"},           // none given
        {"Test.Counter.Pick('a', 2)", "var:1,2"},      // the exact (int, int) does not fit a text
        {"Test.Counter.Pick('a', 1, nil, 'z')", "var:3,1,nil,z"},  // explicit nils kept
        {"Test.Counter.Pick('a', {7, 8})", "var:1,array2"},       // a table stays one argument
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(std::string("return ") + c.call).AsString(), c.result) << c.call;
    // The trailing overload still needs its leading text, so an empty call fits none of the three.
    EXPECT_THROW(Eval("return Test.Counter.Pick()"), ScriptException);
    // The first argument fills `n` and the two texts count as trailing: 10 + 1 + 2 = 13.
    EXPECT_EQ(Eval("return Test.Counter(10):Rest(1, 'a', 'b')").ToDouble(), 13);
    EXPECT_THROW(Eval("return Test.Counter(10):Rest()"), ScriptException);

    // The same choice by reflection.
    const script::ClassInfo* c = script::Registry::Global().Find("Test.Counter");
    // The default-made Value at the end is nil. It counts as an argument, hence "var:2" and not
    // "var:1".
    std::vector<Value> text{Value("a"), Value(1), Value()};
    EXPECT_EQ(c->CallStatic("Pick", text).AsString(), "var:2,1,nil");
    std::vector<Value> one{Value(1)};
    EXPECT_EQ(c->CallStatic("Pick", one).AsString(), "int");
}

TEST_F(ClassTest, PropertiesFieldsStaticsEnums) {
    // Double is computed on each read, so it follows the new value: 6 * 2 = 12, not the 8 of the
    // constructor argument.
    EXPECT_EQ(Eval("local c = Test.Counter(4); c.value = 6; return c.Double").ToDouble(), 12);
    try {
        Eval("local c = Test.Counter(4); c.Double = 1");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("read-only"), std::string::npos);
    }
    EXPECT_THROW(Eval("return Test.Counter().nothing"), ScriptException);
    EXPECT_EQ(Eval("return Test.Counter.Twice(21)").ToDouble(), 42);
    EXPECT_EQ(Eval("Test.Counter.created = 3; return Test.Counter.created").ToDouble(), 3);
    // The script wrote the C++ variable itself, not a copy held by the runtime. The 3 stays there
    // after this test.
    EXPECT_EQ(Counter::created, 3);
    EXPECT_EQ(Eval("return Test.Counter.Limit").ToDouble(), 99);
    // Enum values cross as plain numbers, so `mood` reads back as 7.
    EXPECT_EQ(Eval("local c = Test.Counter(); c.mood = Test.Mood.Angry; return c.mood").ToDouble(), 7);
}

TEST_F(ClassTest, OutputsExceptionsAndConversions) {
    // Uses DoString rather than Eval because both results are checked: the return value first,
    // then the output parameter.
    auto r = rt.DoString("local c = Test.Counter(5); return c:Label()");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].ToDouble(), 5);
    EXPECT_EQ(r[1].AsString(), "c!");

    try {
        Eval("Test.Counter():Fail()");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("bad counter"), std::string::npos);
    }
    // 64-bit values cross exactly; beyond 2^53 they are 64-bit integer data.
    EXPECT_EQ(Eval("return tostring(Test.Counter():Big())").AsString(), "9007199254740993LL");
    EXPECT_EQ(Eval("return tostring(Test.Counter():UBig())").AsString(), "18446744073709551615ULL");
    EXPECT_EQ(Eval("return Test.Counter():Echo64(-9007199254740993LL) == -9007199254740993LL").AsBool(), true);
    // A 64-bit result small enough for a double comes back as an ordinary number, not as 64-bit
    // integer data.
    EXPECT_EQ(Eval("return Test.Counter():Echo64(12)").ToDouble(), 12);
    // 2^64 - 1 does not fit a signed 64-bit parameter. It is refused rather than wrapped to -1.
    EXPECT_THROW(Eval("return Test.Counter():Echo64(18446744073709551615ULL)"), ScriptException);
    EXPECT_THROW(Eval("return Test.Counter():Add(0/0)"), ScriptException);     // NaN to int
    EXPECT_THROW(Eval("return Test.Counter():Add(1e300)"), ScriptException);   // out of range
    EXPECT_EQ(Eval("local b = Test.Counter():Bytes(); return #b").ToDouble(), 3);
    // The doubled backslashes leave \0 for the script to read, so the text is a, 0, b, 0: four
    // bytes, with the zeros counted.
    EXPECT_EQ(Eval("return Test.Counter():ByteCount('a\\0b\\0')").ToDouble(), 4);
    // A vector becomes a table counted from 1: n[1] is "a", n[2] is "b" and #n is 2.
    EXPECT_EQ(Eval("local n = Test.Counter():Names(); return n[1] .. n[2] .. #n").AsString(), "ab2");
    EXPECT_EQ(Eval("return Test.Counter():Map().x").ToDouble(), 1);
    EXPECT_EQ(Eval("local v = Test.Counter():Move(Vector3.New(1, 2, 3)); return v.x + v.y + v.z, getmetatable(v) == Vector3")
                  .ToDouble(),
              7);
}

TEST_F(ClassTest, InheritanceAndIdentity) {
    // Add is found on the base class and changes the Special itself, so Extra gives 3 * 10 = 30.
    EXPECT_EQ(Eval("local s = Test.Special.New(); s:Add(3); return s:Extra()").ToDouble(), 30);
    EXPECT_EQ(Eval("local c = Test.Counter(); return c == c").AsBool(), true);
    // With '.' the 5 lands in the place of self and is rejected, instead of being taken for a
    // missing argument.
    EXPECT_THROW(Eval("local c = Test.Counter(); return c.Add(5)"), ScriptException);  // '.' instead of ':'
}

// Whatever a script reaches through an object keeps that object alive: the
// handle shares the owner of the object it came from.
TEST_F(ClassTest, PlainObjectsReachedThroughOthersKeepTheirOwnerAlive) {
    struct Case {
        const char* code;
        double result;
    };
    // The collections run after the script has lost its only handle to the Outer. An Inner handle
    // that did not share ownership would then point into a destroyed object. The rawequal in the
    // fourth case also requires one handle per C++ object, whichever route it came by.
    const Case cases[] = {
        {"local i = Test.Outer.New().inner; collectgarbage(); collectgarbage(); i.x = 1; return i.x", 1},
        {"local i = Test.Outer.New():Ref(); collectgarbage(); collectgarbage(); i.x = 2; return i.x", 2},
        {"local i = Test.Outer.New():Ptr(); collectgarbage(); collectgarbage(); i.x = 3; return i.x", 3},
        // Reached by reference first, then as its own shared pointer: both owners hold it.
        {"local o = Test.Outer.New(); local a = o:Held(); local b = o:Share(); o:Drop(); o = nil\n"
         "collectgarbage(); collectgarbage(); a.x = 4; return rawequal(a, b) and b.x",
         4},
        {"local ev = Test.Outer.New().changed; collectgarbage(); collectgarbage(); return ev:Add(function() end, nil)", 1},
        // Static storage lives as long as the process.
        {"Test.Outer.shared.inner.x = 5; return Test.Outer.shared:Ref().x", 5},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code).ToDouble(), c.result) << c.code;

    // A plain pointer from nowhere has no owner the scripts could hold.
    try {
        // The binding sees only an address here. It cannot tell static storage from a local about
        // to vanish, so it raises an error instead of making a handle.
        Eval("return Test.Outer.Loose()");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("no owner"), std::string::npos) << e.message();
    }
}

// engine::Ref and std::shared_ptr fields and results travel by value; a
// field of a bound struct is copied in.
TEST_F(ClassTest, SmartPointerAndStructFields) {
    // The case that sets `target` looks this object up by name, so it must exist before the loop.
    engine::GameObject::Create("Target");
    struct Case {
        const char* code;
        const char* result;
    };
    // Struct and shared pointer fields differ on assignment. `part` takes a copy, so it keeps 9
    // when i.x later becomes 1. `held` takes the pointer, so the same object is read back. With
    // b.held = a.inner the pointer shares the ownership of all of `a`, whose Inner is still
    // readable after `a` is collected.
    const Case cases[] = {
        {"local o = Test.Outer.New(); local i = Test.Inner.New(); i.x = 9; o.part = i; i.x = 1; return tostring(o.part.x)",
         "9"},
        {"local o = Test.Outer.New(); local i = Test.Inner.New(); o.held = i\n"
         "return tostring(rawequal(o:HeldConst(), i) and rawequal(o.held, i))",
         "true"},
        // A part of another object: shared with that object, which it keeps alive.
        {"local a, b = Test.Outer.New(), Test.Outer.New(); b.held = a.inner; a.inner.x = 6; a = nil\n"
         "collectgarbage(); collectgarbage(); return tostring(b.held.x)",
         "6"},
        {"local o = Test.Outer.New(); o.target = GameObject.Find('Target'); return o.target.name .. o:TargetRef().name",
         "TargetTarget"},
        {"local o = Test.Outer.New(); return tostring(o.target)", "nil"},
        {"return tostring(Test.Outer.New():Peek().x)", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.code).AsString(), c.result) << c.code;

    // The same through reflection.
    const script::ClassInfo* c = script::Registry::Global().Find("Test.Outer");
    Value o = c->New({});
    Value i = script::Registry::Global().Find("Test.Inner")->New({});
    c->Set(o.AsObject(), "held", i);
    // Equality here is identity: the field must return the very object that was put in, not an
    // equal copy.
    EXPECT_EQ(c->Get(o.AsObject(), "held"), i);
    // Writes back the nil just read: an empty Ref has to survive the round trip without an error.
    c->Set(o.AsObject(), "target", c->Get(o.AsObject(), "target"));
    EXPECT_TRUE(c->Get(o.AsObject(), "target").IsNil());
}

// A plain pointer handed to a script call is lent for that call only.
TEST_F(ClassTest, PlainPointerArgumentsAreLentForTheCall) {
    // Stores its argument in the global `kept` on purpose, so that a handle to a C++ local
    // outlives the call it was lent for.
    rt.DoString("function Keep(i) kept = i; i.x = i.x + 1; return i.x end");
    Inner local;
    local.x = 4;
    EXPECT_EQ(rt.GetFunction("Keep").CallResult(&local).ToDouble(), 5);
    // The script worked on the local itself: 4 became 5 here too, so no copy was passed.
    EXPECT_EQ(local.x, 5);
    // The loan ended with the call. The script still holds the handle, but it now counts as nil in
    // IsNil, and reading a field through it raises an error.
    EXPECT_TRUE(Eval("return IsNil(kept)").AsBool());
    try {
        Eval("return kept.x");
        FAIL();
    } catch (const ScriptException& e) {
        EXPECT_NE(e.message().find("destroyed"), std::string::npos) << e.message();
    }
    // Lent again: a live handle again.
    EXPECT_EQ(rt.GetFunction("Keep").CallResult(&local).ToDouble(), 6);
    // Outside a call nothing is lent.
    EXPECT_THROW(script::ValueOf<Inner*>::To(&local), base::InvalidOperationException);
}

TEST_F(ClassTest, EventHandlersWithAndWithoutSelf) {
    // Without self; with a self table that keeps its identity and metatable.
    EXPECT_EQ(Eval("local o = Test.Outer.New(); local got; o.changed:Add(function(n) got = n end); o:Raise(7); return got")
                  .ToDouble(),
              7);
    // Add receives the function and its self separately, so the handler runs as bump(c, n). Both
    // raises must reach the same table: 0 + 2 + 3 = 5. Since `bump` lives in C, c.bump is found
    // only through the metatable.
    EXPECT_EQ(Eval(R"(
        local C = {}; C.__index = C
        function C:bump(n) self.n = self.n + n end
        local c = setmetatable({n = 0}, C)
        local o = Test.Outer.New()
        o.changed:Add(c.bump, c); o:Raise(2); o:Raise(3)
        return c.n)")
                  .ToDouble(),
              5);
}

TEST_F(ClassTest, HandlersOfAClosedRuntimeAreSkipped) {
    // The event is static and may still hold handlers from elsewhere; clearing it leaves only the
    // two added below.
    Outer::shared.changed.Clear();
    {
        // A second runtime with a shorter life than the fixture's. Its handlers stay in the static
        // event after the block has destroyed it.
        Runtime other;
        other.BindClasses();
        other.DoString("Test.Outer.shared.changed:Add(function(n) hit = n end)");
        other.DoString("Test.Outer.shared.changed:Add(function(self, n) self.n = n end, {})");
        Outer::shared.changed(1);
        // Shows that the handler did run while its runtime was open; otherwise the quiet raises
        // below would prove nothing.
        EXPECT_EQ(other.DoString("return hit")[0].ToDouble(), 1);
    }
    EXPECT_NO_THROW(Outer::shared.changed(2));
    // Raised a second time, since the first raise after the runtime closed must leave the event in
    // a state that can be raised again.
    EXPECT_NO_THROW(Outer::shared.changed(3));
    Outer::shared.changed.Clear();
}

// Every kind of member a script reaches on an object, and the misses: the
// methods come from the class's index table, the rest from its fallback.
TEST_F(ClassTest, EachKindOfMemberThroughTheLookup) {
    // Two objects, because each of the two destroyed-object cases finds one by name and destroys
    // it.
    engine::GameObject::Create("Gone");
    engine::GameObject::Create("Brief");
    struct Case {
        const char* kind;
        const char* code;    // a chunk returning one value, made text
        const char* result;  // nullptr: a script error containing `error`
        const char* error;
    };
    // In "takes N arguments" the number is what the call passed, without self: Plus(1, 2) reports
    // 2 and Plus() reports 0, while Plus wants one. Texts such as '5' are refused for number
    // parameters, although Lua's own arithmetic would convert them.
    const Case cases[] = {
        {"method", "return Test.Counter(5):Plus(2)", "7", nullptr},
        {"overloaded method, by type", "return Test.Counter():Which('s')", "string", nullptr},
        {"overloaded method, by count", "return Test.Counter():Which(nil, 1)", "nil", nullptr},
        {"overloaded method, nothing fits", "return Test.Counter():Which({})", nullptr, "no overload"},
        {"method, bad argument", "return Test.Counter():Plus('x')", nullptr, "number expected"},
        {"method, a number as text", "return Test.Counter():Plus('5')", nullptr, "number expected"},
        {"method, one argument too many", "return Test.Counter():Plus(1, 2)", nullptr, "takes 2 arguments"},
        {"method, its argument missing", "return Test.Counter():Plus()", nullptr, "takes 0 arguments"},
        {"static method, a number as text", "return Test.Counter.Twice('4')", nullptr, "number expected"},
        {"method called with '.'", "return Test.Counter().Plus(1)", nullptr, "Test.Counter.Plus"},
        {"method kept and called later", "local c = Test.Counter(1); local f = c.Plus; return f(c, 1)", "2", nullptr},
        // A userdata of no size and a number as self: refused, never read as a bound object.
        {"method with a foreign userdata as self", "local f = Test.Counter().Plus; return f(newproxy(), 1)", nullptr,
         "bad self"},
        {"method with a number as self", "local f = Test.Counter().Plus; return f(1, 1)", nullptr, "bad self"},
        {"static method", "return Test.Counter.Twice(4)", "8", nullptr},
        {"static overloads", "return Test.Counter.Pick(1, 2)", "two", nullptr},
        {"property", "return Test.Counter(3).Double", "6", nullptr},
        {"property, read-only", "Test.Counter().Double = 1", nullptr, "read-only"},
        {"field", "local c = Test.Counter(); c.value = 4; return c.value", "4", nullptr},
        {"base-class method", "local s = Test.Special.New(); s:Add(3); return s:Add(1)", "4", nullptr},
        {"base-class field", "local s = Test.Special.New(); s.value = 2; return s:Extra()", "20", nullptr},
        {"output parameter", "local n, text = Test.Counter(2):Label(); return text .. n", "c!2", nullptr},
        {"exact 64-bit result", "return Test.Counter():Big()", "9007199254740993LL", nullptr},
        {"unknown name, read", "return Test.Counter().Nope", nullptr, "does not exist"},
        {"unknown name, write", "Test.Counter().Nope = 1", nullptr, "does not exist"},
        {"unknown name on a derived class", "return Test.Special.New().Nope", nullptr, "does not exist"},
        {"method on a destroyed object",
         "local g = GameObject.Find('Gone'); Object.DestroyImmediate(g); return g:SetActive(false)", nullptr,
         "destroyed"},
        {"property on a destroyed object",
         "local g = GameObject.Find('Brief'); Object.DestroyImmediate(g); return g.name", nullptr, "destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.code);
        // The function wrapper lets a case hold locals and several statements and still hand one
        // value to tostring. An error inside passes through it to the catch below.
        const std::string code = std::string("return tostring((function() ") + c.code + " end)())";
        // A null `result` marks a case that must fail; `error` is read only for those.
        if (c.result) {
            EXPECT_EQ(Eval(code).AsString(), c.result);
            continue;
        }
        try {
            Eval(code);
            // ADD_FAILURE instead of FAIL, which would return from the test and leave the
            // remaining cases unchecked.
            ADD_FAILURE() << "no error";
        } catch (const ScriptException& e) {
            EXPECT_NE(e.message().find(c.error), std::string::npos) << e.message();
        }
    }
}

// The same class used from C++ by member name, with no script source in between. Arguments go in
// as a list of Values, and overloads are chosen by them as in scripts.
TEST_F(ClassTest, ReflectionByName) {
    const script::ClassInfo* c = script::Registry::Global().Find("Test.Counter");
    ASSERT_NE(c, nullptr);
    std::vector<Value> args{Value(10)};
    Value obj = c->New(args);
    ASSERT_EQ(obj.kind(), Value::Kind::Object);
    std::vector<Value> two{Value(2)};
    // Add also has a text overload; the number 2 selects the int one, and 10 + 2 = 12. The next
    // line sees that sum in the field, so the call changed the object itself.
    EXPECT_EQ(c->Call(obj.AsObject(), "Add", two).ToInt64(), 12);
    EXPECT_EQ(c->Get(obj.AsObject(), "value").ToInt64(), 12);
    c->Set(obj.AsObject(), "value", Value(1));
    EXPECT_EQ(c->Get(obj.AsObject(), "Double").ToInt64(), 2);
    std::vector<Value> str{Value("s")};
    EXPECT_EQ(c->Call(obj.AsObject(), "Which", str).AsString(), "string");
    // Call returns a single Value. This form returns a list with the return value first and the
    // output parameters after it, so "c!" is at index 1.
    auto outs = c->CallWithOutputs(obj.AsObject(), "Label", {});
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[1].AsString(), "c!");
    // Misuse from C++ raises the base exceptions, not ScriptException: ArgumentException for an
    // unknown name, InvalidOperationException for writing a read-only property.
    EXPECT_THROW(c->Call(obj.AsObject(), "Nope", {}), base::ArgumentException);
    EXPECT_THROW(c->Set(obj.AsObject(), "Double", Value(1)), base::InvalidOperationException);
    std::vector<Value> seven{Value(7)};
    EXPECT_EQ(c->CallStatic("Twice", seven).ToInt64(), 14);
    // The object made by reflection reaches scripts as the same object.
    rt.DoString("function peek(o) return o.value end");
    // The 1 was set through reflection above, so the script must be looking at that same object.
    EXPECT_EQ(rt.GetFunction("peek").CallResult(obj).ToDouble(), 1);
}

}  // namespace

// A script function stored in a std::function field has to keep its identity: reading the field
// returns the function that was assigned, so == holds, and calling it gives 2 * 3 = 6.
TEST_F(ClassTest, DelegateFieldsSetByScriptsReadBackAsTheirFunction) {
    EXPECT_TRUE(Eval(R"(
        local c = Test.Counter(); local f = function(x) return x * 3 end
        c.transform = f
        return c.transform == f and c.transform(2) == 6)")
                    .AsBool());
    // A field that was never set reads as nil, and so does one reset by assigning nil, as the next
    // check shows.
    EXPECT_TRUE(Eval("local c = Test.Counter(); return c.transform == nil").AsBool());
    EXPECT_TRUE(Eval("local c = Test.Counter(); c.transform = function() end; c.transform = nil; return c.transform == nil")
                    .AsBool());
    // A delegate made in C++ has no script form.
    EXPECT_THROW(Eval("local c = Test.Counter(); c:SetNativeTransform(); return c.transform"), ScriptException);
}
