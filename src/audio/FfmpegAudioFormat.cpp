/*
 * Turns the sound in .mov, .mp3 and .mp4 files into float samples with FFmpeg. Bytes go from the
 * JUCE stream through two callbacks to the demuxer, its packets to the decoder, and the decoded
 * frames through a converter into one buffer, from which readSamples copies. A read that follows
 * on from the last continues in that buffer; any other position starts again from the beginning of
 * the stream. The reads share all this state, so a reader serves one caller at a time. The format
 * object hands out a reader only when its whole set-up has succeeded.
 */
#include "audio/FfmpegAudioFormat.h"
#include "audio/FfmpegLibrary.h"

namespace
{
    constexpr int ioBufferSize = 32768;

    // Only the containers this format claims: FFmpeg would otherwise probe any content,
    // including playlists that make it open further files or network addresses.
    constexpr const char* allowedDemuxers = "mp3,mov";

    // FFmpeg reads through this instead of opening a path itself.
    int readFromStream (void* opaque, uint8_t* buffer, int size)
    {
        const auto n = static_cast<juce::InputStream*> (opaque)->read (buffer, size);
        // FFmpeg expects the end as an error code, not as 0 bytes. A failed read is reported as
        // the end too.
        return n > 0 ? n : AVERROR_EOF;
    }

    int64_t seekInStream (void* opaque, int64_t offset, int whence)
    {
        auto* stream = static_cast<juce::InputStream*> (opaque);
        // FFmpeg may add this flag to any of the modes, so it is removed before they are compared.
        whence &= ~AVSEEK_FORCE;

        // A question about the length, which moves nothing; -1 says that it is unknown.
        if (whence == AVSEEK_SIZE)
            return stream->getTotalLength() >= 0 ? stream->getTotalLength() : -1;

        juce::int64 target = offset;

        if (whence == SEEK_CUR)       target += stream->getPosition();
        else if (whence == SEEK_END)  target += stream->getTotalLength();
        else if (whence != SEEK_SET)  return -1;

        // FFmpeg wants the new position back. From position 100, SEEK_CUR with an offset of -150
        // gives -50, which is refused without touching the stream.
        return (target >= 0 && stream->setPosition (target)) ? target : -1;
    }

    // A nested file or URL that a container asks for is refused.
    int refuseNestedOpen (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
    {
        return AVERROR (EPERM);
    }

    //==============================================================================
    class FfmpegReader final : public juce::AudioFormatReader
    {
    public:
        // The base class keeps the stream as `input` and deletes it in its own destructor, after
        // the one below has freed the FFmpeg objects that read from it.
        FfmpegReader (juce::InputStream* source, const FfmpegLibrary& library)
            : juce::AudioFormatReader (source, "FFmpeg"), ff (library)
        {
        }

        ~FfmpegReader() override
        {
            // These calls accept pointers that are still null, so a reader whose open() stopped
            // halfway is cleaned up here as well.
            ff.swr_free (&resampler);
            ff.av_frame_free (&frame);
            ff.av_packet_free (&packet);
            ff.avcodec_free_context (&codec);
            ff.avformat_close_input (&format);

            if (io != nullptr)
            {
                // The buffer is taken from the context because FFmpeg may have replaced the one
                // that open() allocated. Both go after the demuxer that reads through them.
                ff.av_freep (&io->buffer);
                ff.avio_context_free (&io);
            }
        }

        // Builds the chain from the stream inwards: I/O context, demuxer, decoder, converter, then
        // the properties that callers of the reader see. On failure it just returns false and
        // leaves what exists to the destructor.
        bool open()
        {
            auto* ioBuffer = static_cast<unsigned char*> (ff.av_malloc (ioBufferSize));

            if (ioBuffer == nullptr)
                return false;

            // The 0 makes the context read-only, hence no write callback. `input` comes back to
            // the two callbacks as their opaque pointer.
            io = ff.avio_alloc_context (ioBuffer, ioBufferSize, 0, input, readFromStream, nullptr, seekInStream);

            if (io == nullptr)
            {
                // No context owns the buffer yet, so the destructor would not find it.
                ff.av_free (ioBuffer);
                return false;
            }

            format = ff.avformat_alloc_context();

            if (format == nullptr)
                return false;

            format->pb = io;
            // Marks the I/O context as the caller's, so closing the format leaves it for the
            // destructor to free.
            format->flags |= AVFMT_FLAG_CUSTOM_IO;
            format->io_open = refuseNestedOpen;
            // Must be set before the file is opened, as that is when the container is probed. The
            // context frees the string itself, so it gets a copy from FFmpeg's allocator.
            format->format_whitelist = ff.av_strdup (allowedDemuxers);

            if (ff.avformat_open_input (&format, nullptr, nullptr, nullptr) < 0)
                return false; // frees the context and nulls the pointer

            // May read and decode some packets to learn what the header leaves out; the jump at
            // the end of open() goes back to the start.
            if (ff.avformat_find_stream_info (format, nullptr) < 0)
                return false;

            const AVCodec* decoder = nullptr;
            // A film without sound gives a negative index here and is refused.
            streamIndex = ff.av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);

            if (streamIndex < 0 || decoder == nullptr)
                return false;

            auto* stream = format->streams[streamIndex];
            codec = ff.avcodec_alloc_context3 (decoder);

            if (codec == nullptr
                || ff.avcodec_parameters_to_context (codec, stream->codecpar) < 0
                || ff.avcodec_open2 (codec, decoder, nullptr) < 0)
                return false;

            const auto channels = codec->ch_layout.nb_channels;

            // The rate becomes a divisor in the length calculation and the channel count sizes the
            // buffer, so neither may be 0.
            if (codec->sample_rate <= 0 || channels <= 0)
                return false;

            // Layout and rate are the same on both sides: only the sample format changes, to
            // planar float, so the number of samples stays the same and positions can be counted
            // in them.
            if (ff.swr_alloc_set_opts2 (&resampler, &codec->ch_layout, AV_SAMPLE_FMT_FLTP, codec->sample_rate,
                                     &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0
                || ff.swr_init (resampler) < 0)
                return false;

            frame = ff.av_frame_alloc();
            packet = ff.av_packet_alloc();

            if (frame == nullptr || packet == nullptr)
                return false;

            sampleRate = codec->sample_rate;
            numChannels = (unsigned int) channels;
            bitsPerSample = 32;
            // The int buffers passed to readSamples really receive floats; this flag tells callers
            // so.
            usesFloatingPointData = true;
            timeBase = stream->time_base;
            // A stream's timestamps need not begin at 0, and seekTo needs the real first one.
            startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;

            const AVRational perSample { 1, codec->sample_rate };

            // The stream's own duration comes first, then the container's; with neither the length
            // is unknown and the file is refused. A duration of 180000 in units of 1/90000 s is 2
            // s, so 96000 samples at 48000 Hz.
            if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
                lengthInSamples = ff.av_rescale_q (stream->duration, timeBase, perSample);
            else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
                lengthInSamples = ff.av_rescale_q (format->duration, AVRational { 1, AV_TIME_BASE }, perSample);
            else
                return false;

            // Containers mark their codec's priming samples only on the very first packet; going
            // through the same jump as every later restart makes all reads agree.
            seekTo (0);
            return true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            // Reading 512 samples at 0 and then 512 at 512 needs no jump; a read at 2048 after
            // that does, and decodes from the start again.
            if (startSampleInFile != nextSample)
                seekTo (startSampleInFile);

            int done = 0;

            while (done < numSamples)
            {
                const auto available = decodedSamples - decodedReadPos;

                if (available <= 0)
                {
                    if (! decodeNextFrame())
                        break;

                    continue;
                }

                // With 1152 samples decoded and 1000 wanted, the other 152 stay in the buffer for
                // the next read.
                const auto n = juce::jmin (available, numSamples - done);

                // A null destination is a channel the caller does not want. Asked for more
                // channels than were decoded, the last one is repeated.
                for (int ch = 0; ch < numDestChannels; ++ch)
                    if (auto* dest = destChannels[ch])
                        std::memcpy (reinterpret_cast<float*> (dest) + startOffsetInDestBuffer + done,
                                     decoded.getReadPointer (juce::jmin (ch, decoded.getNumChannels() - 1), decodedReadPos),
                                     (size_t) n * sizeof (float));

                decodedReadPos += n;
                done += n;
            }

            // A truncated or broken file ends early: the rest is silence.
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (auto* dest = destChannels[ch])
                    std::fill_n (reinterpret_cast<float*> (dest) + startOffsetInDestBuffer + done,
                                 (size_t) (numSamples - done), 0.0f);

            // Counts the silence as delivered too, so that the next read in line after an early
            // end does not decode the file from the start again.
            nextSample = startSampleInFile + numSamples;
            return true;
        }

    private:
        // Decodes one more frame into `decoded`; false at the end of the stream or on an error.
        bool decodeNextFrame()
        {
            // The decoder is asked for a frame first and fed only when it has none, because one
            // packet may yield several frames or none.
            for (;;)
            {
                const auto received = ff.avcodec_receive_frame (codec, frame);

                if (received == 0)
                {
                    const auto ok = convertFrame();
                    ff.av_frame_unref (frame);

                    if (ok)
                        return true;

                    // The frame was empty or lay wholly before the sample asked for, so the next
                    // one is tried.
                    continue;
                }

                // EAGAIN means that the decoder needs more input; any other code is the end or an
                // error.
                if (received != AVERROR (EAGAIN))
                    return false;

                // No packet is left to feed, so going on would loop for ever.
                if (draining)
                    return false;

                if (ff.av_read_frame (format, packet) < 0)
                {
                    draining = true;
                    // The null packet tells the decoder that no more input comes, so it gives out
                    // the frames it still holds. A read error is handled like the end.
                    ff.avcodec_send_packet (codec, nullptr);
                    continue;
                }

                if (packet->stream_index == streamIndex)
                    ff.avcodec_send_packet (codec, packet); // a damaged packet is skipped

                // Each packet read is released here, also one of another stream, such as a film's
                // pictures.
                ff.av_packet_unref (packet);
            }
        }

        // Converts the received frame to planar float. After a jump, drops what lies before
        // the sample asked for. Returns false when nothing of the frame is wanted.
        bool convertFrame()
        {
            // An upper bound to size the buffer by; swr_convert returns the real count.
            const auto needed = ff.swr_get_out_samples (resampler, frame->nb_samples);

            if (needed <= 0)
                return false;

            // The old content is not kept, so this may run only when the buffer is used up, as
            // readSamples sees to. The last argument reuses memory that is already large enough.
            decoded.setSize ((int) numChannels, needed, false, false, true);

            const auto converted = ff.swr_convert (resampler,
                                                const_cast<uint8_t**> (reinterpret_cast<uint8_t* const*> (decoded.getArrayOfWritePointers())), needed,
                                                const_cast<const uint8_t**> (frame->extended_data), frame->nb_samples);

            if (converted <= 0)
                return false;

            decodedSamples = converted;
            // To reach sample 3000 with frames of 1152, the first two are dropped whole, leaving
            // 1848 and then 696 to skip. The third is read from 696 on, which gives 456 samples.
            decodedReadPos = (int) juce::jmin ((juce::int64) converted, samplesToSkip);
            samplesToSkip -= decodedReadPos;
            return decodedReadPos < decodedSamples;
        }

        // Goes back to the start and decodes up to the sample asked for. Timestamps after a
        // jump into the middle are not exact for every codec (MP3 trims its first frame), so
        // counting from the start is what makes every position land on the same sample;
        // the alarm always restarts from 0, where this costs nothing.
        void seekTo (juce::int64 sample)
        {
            ff.av_seek_frame (format, streamIndex, startTime, AVSEEK_FLAG_BACKWARD);
            // The decoder still holds data from the old position, and once drained it takes no
            // packets until it is flushed. Initialising the converter again drops what that has
            // buffered.
            ff.avcodec_flush_buffers (codec);
            ff.swr_init (resampler);
            draining = false;
            decodedSamples = decodedReadPos = 0;
            // Nothing is decoded yet: convertFrame does the skipping as the next frames arrive.
            samplesToSkip = sample;
        }

        // Only a reference, so the library object must outlive every reader.
        const FfmpegLibrary& ff;
        AVIOContext* io = nullptr;
        AVFormatContext* format = nullptr;
        AVCodecContext* codec = nullptr;
        SwrContext* resampler = nullptr;
        AVFrame* frame = nullptr;
        AVPacket* packet = nullptr;
        int streamIndex = -1;
        AVRational timeBase { 1, 1 };
        juce::int64 startTime = 0;
        // Set when the demuxer has no more packets; only a jump clears it.
        bool draining = false;

        juce::AudioBuffer<float> decoded;
        // Samples from decodedReadPos up to decodedSamples are still to be delivered; when the two
        // are equal, another frame is needed.
        int decodedSamples = 0, decodedReadPos = 0;
        juce::int64 samplesToSkip = 0;
        // The position just after the last read, by which the next one is recognised as following
        // on.
        juce::int64 nextSample = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FfmpegReader)
    };
}

//==============================================================================
FfmpegAudioFormat::FfmpegAudioFormat()
    : juce::AudioFormat ("FFmpeg", juce::StringArray (".mov", ".mp3", ".mp4"))
{
}

FfmpegAudioFormat::~FfmpegAudioFormat() = default;

juce::Array<int> FfmpegAudioFormat::getPossibleSampleRates() { return {}; }
juce::Array<int> FfmpegAudioFormat::getPossibleBitDepths()   { return {}; }
bool FfmpegAudioFormat::canDoStereo()                        { return true; }
bool FfmpegAudioFormat::canDoMono()                          { return true; }
bool FfmpegAudioFormat::isCompressed()                       { return true; }

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    auto* library = FfmpegLibrary::get();

    // Without the library these files just cannot be opened. The stream stays the caller's unless
    // it asked for deletion.
    if (sourceStream == nullptr || library == nullptr)
    {
        if (deleteStreamIfOpeningFails)
            delete sourceStream;

        return nullptr;
    }

    auto reader = std::make_unique<FfmpegReader> (sourceStream, *library);

    if (reader->open())
        return reader.release();

    // The reader owns the stream by now and would delete it on return, so clearing `input` is what
    // leaves it to the caller.
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

juce::AudioFormatWriter* FfmpegAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                            const juce::StringPairArray&, int)
{
    return nullptr;
}
