/*
 * Parses text into either JSON type through one template that rethrows the library's exceptions as
 * FormatException, and copies ordered values into key-sorted ones by a recursion with a depth
 * budget.
 */
#include "platform/base/json.h"

#include <string>

#include "platform/base/errors.h"

namespace base {

namespace {
template <class J>
J Parse(std::string_view text) {
    try {
        return J::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from json::exception, so its handler must come first or the byte
        // position would be lost.
        throw FormatException("Invalid JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        // Faults found after the syntax, such as a number out of range ("1e400").
        throw FormatException(std::string("Invalid JSON: ") + e.what());
    }
}

// Each object or array spends one level, scalars none: with depthLeft 1, [1] converts, but in
// [[1]] the inner array arrives with 0 and throws.
Json Convert(const OrderedJson& v, int depthLeft) {
    switch (v.type()) {
        case OrderedJson::value_t::object: {
            if (depthLeft <= 0) throw FormatException("the value is nested too deeply");
            Json out = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = Convert(it.value(), depthLeft - 1);
            return out;
        }
        case OrderedJson::value_t::array: {
            if (depthLeft <= 0) throw FormatException("the value is nested too deeply");
            Json out = Json::array();
            for (const auto& e : v) out.push_back(Convert(e, depthLeft - 1));
            return out;
        }
        default:
            return Json(v);  // a scalar: no recursion
    }
}
}  // namespace

Json ParseJson(std::string_view text) { return Parse<Json>(text); }
OrderedJson ParseOrderedJson(std::string_view text) { return Parse<OrderedJson>(text); }

// With maxDepth 0 even an empty array throws.
Json ToJson(const OrderedJson& value, int maxDepth) { return Convert(value, maxDepth); }

}  // namespace base
