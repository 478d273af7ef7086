/*
 * Opens a movie or sound file with FFmpeg, works out its size, rate and length, and delivers
 * single pictures by frame number as QImages. The constructor fills info_ and, for video, opens
 * the decoder; Impl keeps the decoder, the last picture delivered and flags telling where decoding
 * stands. Frame() either decodes on from there or has seekBefore() reposition the stream, then
 * pulls pictures through next() until the wanted index is reached. Calls move this shared
 * position, so they must not overlap.
 */
#include "platform/ui/MovieFile.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace orv::ui {

namespace {

// The side limit alone would still admit 16384 x 16384, some 268 million pixels, so the pixel
// limit is checked as well.
constexpr int kMaxSide = 16384;
/// Pictures above this many pixels are refused (8K video is 33 million).
constexpr int64_t kMaxPixels = int64_t(48) << 20;

void QuietLibraries() {
    static const bool once = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)once;
}

}  // namespace

// Counts from the first frame, without startUs. Multiplying before dividing keeps the precision:
// at 30000/1001 frames a second, frame 30 falls at 1001000 microseconds.
int64_t TMovieInfo::FrameTimeUs(int i) const {
    if (fpsNum <= 0) return 0;
    return static_cast<int64_t>(i) * 1000000 * fpsDen / fpsNum;
}

// Takes a time on the stream's own clock, hence the subtraction of startUs. With startUs 80000 and
// 25 frames a second, 480000 gives frame 10. The result is not clamped: times before the start
// come out negative and late ones pass the last frame.
int TMovieInfo::FrameAt(int64_t us) const {
    if (fpsNum <= 0 || fpsDen <= 0) return 0;
    const double f = static_cast<double>(us - startUs) * fpsNum / (1e6 * fpsDen);
    return static_cast<int>(std::lround(f));
}

struct TMovieFile::Impl {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    AVRational tb{1, 1};
    // In units of tb, as are the packets' and pictures' time stamps.
    int64_t startPts = 0;
    int last = -2;       ///< index of the picture in `image`
    bool eof = false;    ///< the decoder is drained
    bool resync = false; ///< a picture was read past: the next frame seeks
    bool pending = false; ///< `frame` holds a picture next() has not handed out
    QImage image;

    // The FFmpeg calls here accept null, so this also cleans up when the TMovieFile constructor
    // throws halfway: d_ is already built by then.
    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
    }

    // With a time base of 1/90000, startPts 9000 and 25 frames a second, pts 45000 is 0.4 seconds
    // in, so frame 10. Rounding absorbs the error of coarse time bases.
    int indexOf(int64_t pts, const TMovieInfo& info) const {
        const double secs = static_cast<double>(pts - startPts) * tb.num / tb.den;
        return static_cast<int>(std::lround(secs * info.fpsNum / info.fpsDen));
    }

    /// The frame index of the picture in `frame` (-1 without a time).
    int frameIndex(const TMovieInfo& info) const {
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        return pts == AV_NOPTS_VALUE ? -1 : indexOf(pts, info);
    }

    /// Seeks so that the next picture decoded is frame `i` or one before
    /// it. Some streams land on the key frame after the time asked for, so
    /// the seek goes back a second, then further, and at last to the start.
    bool seekBefore(int i, const TMovieInfo& info) {
        const int64_t target = startPts + av_rescale_q(info.FrameTimeUs(i), AVRational{1, 1000000}, tb);
        const int64_t second = av_rescale_q(1000000, AVRational{1, 1000000}, tb);
        int64_t margin = 0;
        // The margin runs 0, 1, 2, 4, 8, 16 and 32 seconds; the eighth attempt goes to the start
        // whatever the target.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int64_t ts = target - margin;
            const bool atStart = ts <= startPts || attempt == 7;
            if (atStart) {
                // Not every format can seek by byte, so two seeks by time stamp stand behind it.
                if (av_seek_frame(fmt, -1, 0, AVSEEK_FLAG_BYTE) < 0 &&
                    avformat_seek_file(fmt, stream, INT64_MIN, startPts, startPts, 0) < 0)
                    av_seek_frame(fmt, stream, startPts, AVSEEK_FLAG_BACKWARD);
            } else {
                av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD);
            }
            // The decoder still holds data from the old position, and after draining it takes no
            // packets until flushed. The flags must be cleared before next(), which would
            // otherwise hand out the old picture.
            avcodec_flush_buffers(dec);
            eof = resync = pending = false;
            margin = margin == 0 ? second : margin * 2;
            if (!next()) {
                if (atStart) return false;
                continue;
            }
            const int at = frameIndex(info);
            // A picture without a time has index -1 and is accepted too. At the start any picture
            // will do, since there is nothing earlier to try. Setting pending keeps this one for
            // the following next() call.
            if (at <= i || atStart) {
                pending = true;
                return true;
            }
            av_frame_unref(frame);
        }
        return false;
    }

    QImage convert() {
        const int w = frame->width, h = frame->height;
        // Checked again for each picture, because the size can change within a stream.
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxPixels) return {};
        // The context is reused while size and format stay the same and replaced when they change.
        // BGRA bytes are the layout of Format_RGB32 on little-endian machines.
        sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGRA,
                                   SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!sws) return {};
        QImage out(w, h, QImage::Format_RGB32);
        if (out.isNull()) return {};
        uint8_t* dst[4] = {out.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {static_cast<int>(out.bytesPerLine()), 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride);
        return out;
    }

    /// Decodes the next picture into `frame`; false at the end of the file
    /// or on a decoding error that ends the stream.
    bool next() {
        if (pending) {
            pending = false;
            return true;
        }
        for (;;) {
            // Finished pictures are taken out before more data goes in; EAGAIN means the decoder
            // needs another packet.
            const int r = avcodec_receive_frame(dec, frame);
            if (r == 0) return true;
            if (r == AVERROR_EOF || eof) return false;
            if (r != AVERROR(EAGAIN)) return false;
            const int rd = av_read_frame(fmt, pkt);
            if (rd < 0) {
                eof = true;
                // A null packet starts draining: pictures the decoder held back for reordering
                // still come out, and then it reports AVERROR_EOF.
                avcodec_send_packet(dec, nullptr);
                continue;
            }
            if (pkt->stream_index == stream) {
                const int s = avcodec_send_packet(dec, pkt);
                // A damaged packet is dropped and decoding goes on with the next; other errors end
                // the stream.
                if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) {
                    av_packet_unref(pkt);
                    return false;
                }
            }
            av_packet_unref(pkt);
        }
    }
};

TMovieFile::TMovieFile(const std::string& path) : d_(std::make_unique<Impl>()) {
    QuietLibraries();
    Impl& d = *d_;
    if (avformat_open_input(&d.fmt, path.c_str(), nullptr, nullptr) < 0) throw EMCIDeviceError("the file cannot be opened");
    if (avformat_find_stream_info(d.fmt, nullptr) < 0) throw EMCIDeviceError("the file holds no media streams");
    const int video = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    info_.hasAudio = audio >= 0;
    // A still picture attached as cover art is no movie.
    info_.hasVideo = video >= 0 && !(d.fmt->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC);
    if (!info_.hasVideo && !info_.hasAudio) throw EMCIDeviceError("the file holds no movie or sound");

    if (info_.hasVideo) {
        AVStream* st = d.fmt->streams[video];
        const AVCodecParameters* par = st->codecpar;
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide ||
            int64_t(par->width) * par->height > kMaxPixels)
            throw EMCIDeviceError("the movie's pictures have no usable size");
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) throw EMCIDeviceError("the movie's pictures are in a form that cannot be decoded");
        d.dec = avcodec_alloc_context3(codec);
        if (!d.dec || avcodec_parameters_to_context(d.dec, par) < 0 || avcodec_open2(d.dec, codec, nullptr) < 0)
            throw EMCIDeviceError("the movie's pictures cannot be decoded");
        d.stream = video;
        d.tb = st->time_base;
        // The average rate is preferred, then the stream's base rate, then 25. Both parts end up
        // positive, which indexOf() relies on when it divides.
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
        info_.fpsNum = rate.num;
        info_.fpsDen = rate.den;
        info_.width = par->width;
        info_.height = par->height;
        d.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        info_.startUs = av_rescale_q(d.startPts, d.tb, AVRational{1, 1000000});
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            info_.durationUs = av_rescale_q(st->duration, d.tb, AVRational{1, 1000000});
        else if (d.fmt->duration > 0)
            info_.durationUs = d.fmt->duration;
        // A frame count from the container wins, capped to fit an int. Otherwise it is estimated:
        // 10 seconds at 30000/1001 is 299.7, rounded to 300.
        if (st->nb_frames > 0)
            info_.frames = static_cast<int>(std::min<int64_t>(st->nb_frames, INT32_MAX / 2));
        else
            info_.frames = static_cast<int>(
                std::lround(static_cast<double>(info_.durationUs) * info_.fpsNum / (1e6 * info_.fpsDen)));
        d.pkt = av_packet_alloc();
        d.frame = av_frame_alloc();
        if (!d.pkt || !d.frame) throw EMCIDeviceError("out of memory");
    } else {
        // Sound alone gets no decoder; only its length is worked out, and Frame() returns an empty
        // image.
        AVStream* st = d.fmt->streams[audio];
        d.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        if (d.fmt->duration > 0)
            info_.durationUs = d.fmt->duration;
        else if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            info_.durationUs = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000000});
    }
}

TMovieFile::~TMovieFile() = default;

QImage TMovieFile::Frame(int i) {
    Impl& d = *d_;
    if (!info_.hasVideo || !d.dec) return {};
    i = std::clamp(i, 0, std::max(0, info_.frames - 1));
    if (i == d.last && !d.image.isNull()) return d.image;
    // A later frame close ahead is reached by decoding on; anything else
    // seeks to the key frame at or before it.
    const bool onward = d.last >= 0 && i > d.last && i - d.last <= 12 && !d.eof && !d.resync;
    // With last at 10, frame 22 is reached by decoding on and frame 23 by a seek. Clearing last
    // first means a failed seek leaves no position to decode on from.
    if (!onward) {
        d.last = -2;
        if (!d.seekBefore(i, info_)) return d.image.isNull() ? QImage() : d.image;
    }
    QImage best;
    int bestIndex = -2;
    while (d.next()) {
        int at = d.frameIndex(info_);
        if (at < 0) at = (bestIndex >= 0 ? bestIndex : d.last) + 1;
        if (at > i && !best.isNull()) {
            // The stream skipped the frame: keep what came before it.
            av_frame_unref(d.frame);
            // If frame 10 is wanted and the stream goes from 9 to 12, the picture of 9 is
            // returned. Picture 12 has been consumed by then, so decoding on would miss it.
            d.resync = true;
            break;
        }
        QImage img = d.convert();
        av_frame_unref(d.frame);
        if (img.isNull()) continue;
        best = std::move(img);
        bestIndex = at;
        if (at >= i) break;
    }
    // When nothing could be decoded, the previous picture stays on show.
    if (best.isNull()) return d.image.isNull() ? QImage() : d.image;
    d.image = std::move(best);
    // Holds the index of the picture found, which can be below the one asked for.
    d.last = bestIndex;
    return d.image;
}

int TMovieFile::KeyFrameBefore(int i) {
    Impl& d = *d_;
    if (!info_.hasVideo || !d.dec) return 0;
    i = std::clamp(i, 0, std::max(0, info_.frames - 1));
    // The first picture decoded after the seek is the key frame; the next
    // Frame() seeks again.
    d.last = -2;
    if (!d.seekBefore(i, info_)) return 0;
    const int at = d.frameIndex(info_);
    av_frame_unref(d.frame);
    // The picture was just released, so next() must not hand it out as waiting.
    d.pending = false;
    // A key frame without a time (-1) is reported as 0, and one after the wanted frame as i.
    return std::clamp(at, 0, i);
}

}  // namespace orv::ui
