// A SDR++ bookmark list chosen for "загрузить базу": loads into valid rows or is
// refused with a reason; what loaded, written again, reads back the same.
#include "channel_list_fuzz.h"
#include "channels/sdrpp_bookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zorvan::fuzz::FuzzChannelList(data, size, zorvan::ReadSdrppBookmarks, zorvan::WriteSdrppBookmarks, false);
    return 0;
}
