#pragma once
// The one instance of a plain class, created on first use. The holder is a
// function-local static, so concurrent first calls create it exactly once.

template <class T>
class Singleton {
public:
    static T& Instance() {
        static Holder holder;
        return holder.instance;
    }

private:
    struct Holder {
        T instance{};
    };
};
