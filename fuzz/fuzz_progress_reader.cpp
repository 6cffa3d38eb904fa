// The progress file reader over any bytes: no crash, no undefined behaviour, and what it accepts it writes
// back to bytes it accepts again alike.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    UserData record;
    nrbf::ReadError error;
    if (!nrbf::ReadUserData(bytes, record, error)) return 0;
    const std::string again = nrbf::WriteUserData(record);
    UserData second;
    if (!nrbf::ReadUserData(again, second, error)) std::abort();
    if (nrbf::WriteUserData(second) != again) std::abort();
    return 0;
}
