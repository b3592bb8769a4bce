#pragma once

extern "C"
{
   #include <libavcodec/avcodec.h>
   #include <libavformat/avformat.h>
   #include <libavutil/opt.h>
   #include <libswresample/swresample.h>
}

// FFmpeg's libraries, opened the first time an .mp3, .mp4 or .mov alarm is read. Linked at
// build time they would load over a hundred libraries (every codec's) at every start, some
// seventy milliseconds before the window could show, for a format most people never choose.
// The functions keep their FFmpeg names and types.
struct FfmpegLibrary final
{
   #define KALMORA_FFMPEG_FUNCTIONS(X) \
        X (av_log_set_level) X (av_malloc) X (av_free) X (av_freep) X (av_strdup) X (av_rescale_q) \
        X (av_frame_alloc) X (av_frame_free) X (av_frame_unref) \
        X (av_packet_alloc) X (av_packet_free) X (av_packet_unref) \
        X (avio_alloc_context) X (avio_context_free) \
        X (avformat_alloc_context) X (avformat_open_input) X (avformat_find_stream_info) \
        X (avformat_close_input) X (av_find_best_stream) X (av_read_frame) X (av_seek_frame) \
        X (avcodec_alloc_context3) X (avcodec_free_context) X (avcodec_parameters_to_context) \
        X (avcodec_open2) X (avcodec_send_packet) X (avcodec_receive_frame) X (avcodec_flush_buffers) \
        X (swr_alloc_set_opts2) X (swr_init) X (swr_free) X (swr_convert) X (swr_get_out_samples)

   #define KALMORA_FFMPEG_POINTER(name) decltype (&::name) name = nullptr;
    KALMORA_FFMPEG_FUNCTIONS (KALMORA_FFMPEG_POINTER)
   #undef KALMORA_FFMPEG_POINTER

    // The libraries of the version this was built against, or nullptr when they cannot be
    // opened (then no file of these formats can be read). Opened once, never closed.
    static const FfmpegLibrary* get();
};
