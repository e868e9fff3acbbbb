/*
 * Formats a record's three public fields into one line of text.
 */
#include "core/test_object_class.h"

#include "platform/base/format.h"

namespace AppFramework {

std::string TestObjectClass::ToString() const {
    return base::Format("name={0} value1={1} = value2={2}", name, value1, value2);
}

}  // namespace AppFramework
