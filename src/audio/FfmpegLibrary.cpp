/*
 * Opens four FFmpeg libraries with dlopen and fills one table of function pointers from them, all
 * or nothing: a library that does not open or a symbol that is not found gives nullptr. get() runs
 * open() once and hands its result to every caller.
 */
#include "audio/FfmpegLibrary.h"
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <vector>

namespace
{
    // The run-time names of the libraries built against, e.g. libavformat.so.59.
    std::string sonameOf (const char* library, int major)
    {
        return std::string ("lib") + library + ".so." + std::to_string (major);
    }

    const FfmpegLibrary* open()
    {
        // The major numbers come from the headers compiled in, as struct layouts may change
        // between majors.
        const std::string names[] = {
            sonameOf ("avutil", LIBAVUTIL_VERSION_MAJOR),
            sonameOf ("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
            sonameOf ("avcodec", LIBAVCODEC_VERSION_MAJOR),
            sonameOf ("avformat", LIBAVFORMAT_VERSION_MAJOR),
        };

        std::vector<void*> handles;

        for (const auto& name : names)
        {
            // RTLD_NOW makes an unresolved function fail here, not during a later call.
            auto* handle = dlopen (name.c_str(), RTLD_NOW | RTLD_LOCAL);

            if (handle == nullptr)
            {
                for (auto* h : handles)
                    dlclose (h);

                return nullptr;
            }

            handles.push_back (handle);
        }

        static FfmpegLibrary library;
        auto complete = true;

        const auto find = [&] (const char* symbol) -> void*
        {
            for (auto* handle : handles)
                if (auto* address = dlsym (handle, symbol))
                    return address;

            complete = false;
            return nullptr;
        };

       // Each name in the header's list serves as both member and looked-up string, so a function
       // added there is found here too.
       #define KALMORA_FFMPEG_FIND(name) library.name = reinterpret_cast<decltype (library.name)> (find (#name));
        KALMORA_FFMPEG_FUNCTIONS (KALMORA_FFMPEG_FIND)
       #undef KALMORA_FFMPEG_FIND

        if (! complete)
            return nullptr;

        library.av_log_set_level (AV_LOG_QUIET);
        return &library;
    }
}

const FfmpegLibrary* FfmpegLibrary::get()
{
    // The audio thread's read-ahead and the message thread may both ask first.
    static std::once_flag once;
    static const FfmpegLibrary* library = nullptr;
    // A failure is kept as well: nullptr is not retried while the program runs.
    std::call_once (once, [] { library = open(); });
    return library;
}
