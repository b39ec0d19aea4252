#include "storage/Store.h"

#include <climits>

namespace storage
{

bool StoredValues::ReadBool(const char* key, bool& value) const
{
    long number = 0;
    if (!ReadNumber(key, number))
        return false;
    value = number != 0;
    return true;
}

bool StoredValues::ReadInt(const char* key, int& value) const
{
    // A hand-edited value beyond int must not wrap into some other number.
    long number = 0;
    if (!ReadNumber(key, number) || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace storage
