// Helper program for the settings store's kill test: writes frames to the store at argv[1]
// until it is killed. Each frame sets the keys "a".."j" to the frame number and commits, then
// reports the frame number, one line each, on the file descriptor argv[2]. Frames continue
// from the value already stored, so repeated runs on one file keep counting up.

#include "platform/store/settings_store.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <store path> <report fd>\n", argv[0]);
        return 2;
    }
    const int report_fd = std::atoi(argv[2]);
    nw::SettingsStore store(argv[1]);
    constexpr std::string_view keys = "abcdefghij";
    for (int frame = store.get_int("a") + 1;; ++frame) {
        for (std::size_t i = 0; i < keys.size(); ++i) store.set_int(keys.substr(i, 1), frame);
        store.commit();
        if (store.has_pending_writes()) continue;  // not committed: nothing to report yet
        char line[16];
        const int length = std::snprintf(line, sizeof line, "%d\n", frame);
        // Unbuffered, so every reported frame reaches the pipe before the next one starts.
        if (::write(report_fd, line, static_cast<std::size_t>(length)) != length) return 1;
    }
}
