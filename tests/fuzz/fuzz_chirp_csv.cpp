// A CHIRP CSV list chosen for "загрузить базу": loads into valid rows or is
// refused with a reason; what loaded, written again, reads back the same.
#include "channel_list_fuzz.h"
#include "channels/chirp_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zorvan::fuzz::FuzzChannelList(data, size, zorvan::ReadChirpCsv, zorvan::WriteChirpCsv, true);
    return 0;
}
