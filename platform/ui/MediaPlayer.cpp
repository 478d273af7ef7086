/*
 * Plays movies and sounds by dividing the work between two decoders. While the player is stopped,
 * file_ decodes the one frame a seek asks for; while it plays, a Qt player held in Backend
 * delivers pictures or times through signals. Both kinds of picture end in setShown, which keeps
 * the image in shown_ and paints it through a widget laid over the display control. The signal
 * handlers act on the position only while playing_ is true, so that flag is changed before the Qt
 * player is started or paused. Backend::qtAt tells Play whether the Qt player already stands at
 * the wanted frame or has to seek.
 */
#include "platform/ui/MediaPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MidiRender.h"

namespace orv {

namespace {

/// Draws the player's picture stretched over itself; the mouse goes through
/// to the display control underneath.
class VideoSurface : public QWidget {
public:
    // The image is borrowed, not copied: it points at the player's shown_, so a new picture needs
    // only an update() of this widget.
    VideoSurface(QWidget* parent, const QImage* img) : QWidget(parent), img_(img) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // paintEvent covers the whole widget in each branch, so Qt need not clear the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (img_->isNull())
            p.fillRect(rect(), Qt::black);
        else if (img_->size() == size())
            p.drawImage(0, 0, *img_);
        else
            p.drawImage(rect(), *img_);
    }

private:
    const QImage* img_;
};

/// Runs the event loop until `done` holds or `ms` have passed; true when
/// it holds. `alive` turning false (the player freed meanwhile) ends it.
bool WaitUntil(const std::function<bool()>& done, int ms, const std::shared_ptr<bool>& alive) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    // The condition is looked at again every 5 ms while other events go on being handled, so
    // handlers of the program can run during the wait.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!*alive || done() || clock.elapsed() >= ms) loop.quit();
    });
    poll.start();
    loop.exec();
    return *alive && done();
}

// The suffix alone decides here, whatever its case; Open also asks ui::IsMidiFile, so a MIDI file
// under another name is still rendered.
bool IsMidiName(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    return suffix == "mid" || suffix == "midi" || suffix == "rmi";
}

}  // namespace

// The Qt side of one open file. It may hold a surface and no player, since setShown creates it for
// the first picture, before anything is played.
struct TMediaPlayer::Backend {
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QVideoSink> sink;
    std::unique_ptr<QAudioOutput> audio;
    QPointer<VideoSurface> surface;
    int qtAt = -1;  ///< the frame the Qt player is paused at (-1: it must seek)
    bool failed = false;
    std::string failText;

    ~Backend() {
        if (player) {
            // The handlers use be_, which is being torn down, so they are cut off before stop()
            // can emit anything.
            player->disconnect();
            player->stop();
        }
        if (sink) sink->disconnect();
        // The display's widget owns the surface as its child and may have deleted it already; the
        // QPointer is then null and the delete does nothing.
        delete surface.data();
    }
};

TMediaPlayer::TMediaPlayer(TComponent* owner) : TComponent(owner) {
    ui::EnsureApplication();
    // A back end chosen in the environment wins. The variable has to be set before Qt Multimedia
    // loads its back end.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

TMediaPlayer::~TMediaPlayer() {
    *alive_ = false;
    Close();
}

bool TMediaPlayer::SoundDeviceAvailable() {
    ui::EnsureApplication();
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return !QMediaDevices::audioOutputs().isEmpty();
}

void TMediaPlayer::clearError() {
    error_ = errNone;
    errorText_.clear();
}

void TMediaPlayer::fail(int code, const std::string& text) {
    error_ = code;
    errorText_ = text;
}

int64_t TMediaPlayer::msOf(int p) const {
    const int i = std::max(0, p - 1);
    // A movie's frame times count from its first frame, so the start time of the stream is added.
    // A sound's frame 26 has i = 25 and gives 25 * 1000 / 25 = 1000 ms.
    if (info_.hasVideo) return (info_.startUs + info_.FrameTimeUs(i)) / 1000;
    return static_cast<int64_t>(i) * 1000 / SoundFramesPerSecond;
}

int TMediaPlayer::frameOfMs(int64_t ms) const {
    // The inverse of msOf for sounds: 1000 ms gives 25 + 1 = frame 26. The clamp matters at the
    // end: 2000 ms of a 50-frame sound gives 51 and becomes 50.
    const int p = static_cast<int>(ms * SoundFramesPerSecond / 1000) + 1;
    return std::clamp(p, 1, std::max(1, length_));
}

void TMediaPlayer::Open() {
    // Closing comes before the checks, so an Open that throws leaves nothing open.
    Close();
    clearError();
    const std::string path = FileName;
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile())
        throw EMCIDeviceError("The file \"" + path + "\" cannot be found");
    std::string source = path;
    if (IsMidiName(path) || ui::IsMidiFile(path)) {
        QTemporaryFile tmp(QDir::tempPath() + "/orvinel-midi-XXXXXX.wav");
        // The temporary file only reserves a name for the renderer, which writes to it after tmp
        // is closed. It must outlive tmp, so Close removes it instead.
        tmp.setAutoRemove(false);
        if (!tmp.open()) throw EMCIDeviceError("no room to play the MIDI file");
        midiWav_ = tmp.fileName().toStdString();
        tmp.close();
        try {
            ui::RenderMidi(path, midiWav_, MidiLimitSeconds, MidiRenderLimitMs);
        } catch (...) {
            std::remove(midiWav_.c_str());
            midiWav_.clear();
            throw;
        }
        source = midiWav_;
    }
    try {
        file_ = std::make_unique<ui::TMovieFile>(source);
    } catch (const EMCIDeviceError& e) {
        if (!midiWav_.empty()) std::remove(midiWav_.c_str());
        midiWav_.clear();
        throw EMCIDeviceError("\"" + path + "\" cannot be played: " + e.Message());
    }
    info_ = file_->Info();
    // A sound's length is rounded to the nearest frame: 2.03 s is 50.75 frames and counts as 51.
    length_ = info_.hasVideo
                  ? std::max(0, info_.frames)
                  : static_cast<int>((info_.durationUs * SoundFramesPerSecond + 500000) / 1000000);
    // This has to precede showFrame, because setShown puts nothing on the display while open_ is
    // false.
    open_ = true;
    pos_ = 1;
    startPos_ = endPos_ = 0;
    if (info_.hasVideo) {
        displayRect_ = Rect(0, 0, info_.width, info_.height);
        showFrame(1);
    }
}

void TMediaPlayer::Close() {
    playing_ = false;
    // The Qt player may be reading the rendered MIDI sound, so it is freed before that file is
    // removed.
    be_.reset();
    file_.reset();
    if (!midiWav_.empty()) std::remove(midiWav_.c_str());
    midiWav_.clear();
    open_ = false;
    length_ = pos_ = startPos_ = endPos_ = 0;
    info_ = {};
    shown_ = QImage();
}

void TMediaPlayer::SetDisplay(TWinControl* d) {
    display_ = d;
    // The surface is a child of the former display's widget and cannot serve the new one; setShown
    // then creates another with the same picture.
    if (be_ && be_->surface) {
        delete be_->surface.data();
        be_->surface = nullptr;
    }
    setShown(shown_);
}

void TMediaPlayer::SetDisplayRect(const TRect& r) {
    displayRect_ = r;
    setShown(shown_);
}

void TMediaPlayer::setShown(QImage img) {
    // The picture is stored before the checks, so ShownFrame is right even without a display, and
    // a display set later shows it.
    shown_ = std::move(img);
    if (!display_ || !open_ || !info_.hasVideo) return;
    if (!be_) be_ = std::make_unique<Backend>();
    if (!be_->surface) {
        QWidget* parent = display_->ClientWidget();
        // Without a client widget yet, nothing is drawn; the next setShown tries again.
        if (!parent) return;
        be_->surface = new VideoSurface(parent, &shown_);
    }
    VideoSurface* s = be_->surface;
    s->setGeometry(displayRect_.Left, displayRect_.Top, std::max(0, displayRect_.Width()),
                   std::max(0, displayRect_.Height()));
    if (!s->isVisible()) s->show();
    s->raise();
    s->update();
}

void TMediaPlayer::showFrame(int p) {
    if (!file_ || !info_.hasVideo) return;
    QImage img = file_->Frame(p - 1);
    // A frame that cannot be decoded leaves the previous picture in place.
    if (!img.isNull()) setShown(std::move(img));
}

int TMediaPlayer::Position() const { return open_ ? pos_ : 0; }

TMPModes TMediaPlayer::Mode() const {
    if (!open_) return TMPModes::mpNotReady;
    return playing_ ? TMPModes::mpPlaying : TMPModes::mpStopped;
}

bool TMediaPlayer::ensureBackend() {
    if (!be_) be_ = std::make_unique<Backend>();
    // A failure sticks to the backend: later Play calls report the same text without loading
    // again, until Close drops the backend.
    if (be_->failed) {
        fail(errCannotPlay, be_->failText);
        return false;
    }
    if (be_->player) return true;
    be_->player = std::make_unique<QMediaPlayer>();
    QMediaPlayer* qp = be_->player.get();
    if (info_.hasVideo) {
        be_->sink = std::make_unique<QVideoSink>();
        qp->setVideoSink(be_->sink.get());
        QObject::connect(be_->sink.get(), &QVideoSink::videoFrameChanged, qp, [this](const QVideoFrame& f) {
            // Pictures that arrive while loading or after a pause must not move the position, and
            // one without a start time cannot be placed.
            if (!playing_ || !f.isValid() || f.startTime() < 0) return;
            const int p = std::clamp(info_.FrameAt(f.startTime()) + 1, 1, std::max(1, length_));
            // Playing starts at the key frame before the position; the
            // pictures up to it were shown already.
            if (p < showFrom_) return;
            showFrom_ = 0;
            setShown(f.toImage().convertToFormat(QImage::Format_RGB32));
            pos_ = p;
            // The end frame is shown first and then paused on, so it stays visible.
            if (endPos_ > 0 && p >= endPos_) pauseAt(p);
        });
    } else {
        QObject::connect(qp, &QMediaPlayer::positionChanged, qp, [this](qint64 ms) {
            if (!playing_) return;
            pos_ = frameOfMs(ms);
            if (endPos_ > 0 && pos_ >= endPos_) pauseAt(pos_);
        });
    }
    // Qt's FFmpeg back end fails when given an audio output without a
    // sound device: a movie then plays without sound.
    if (info_.hasAudio && SoundDeviceAvailable()) {
        be_->audio = std::make_unique<QAudioOutput>();
        qp->setAudioOutput(be_->audio.get());
    }
    QObject::connect(qp, &QMediaPlayer::mediaStatusChanged, qp, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && playing_) {
            playing_ = false;
            pos_ = length_;
            // The Qt player no longer stands paused at a known frame, so the next Play has to
            // seek.
            be_->qtAt = -1;
        }
    });
    QObject::connect(qp, &QMediaPlayer::errorOccurred, qp, [this](QMediaPlayer::Error, const QString& text) {
        // Only recorded here; ensureBackend or Play turns it into Error(). A failure in mid-play
        // is thus reported by the next Play.
        be_->failed = true;
        be_->failText = text.isEmpty() ? std::string("the file cannot be played") : text.toStdString();
        playing_ = false;
    });
    qp->setSource(QUrl::fromLocalFile(QString::fromStdString(midiWav_.empty() ? FileName : midiWav_)));
    auto settled = [qp] {
        const auto s = qp->mediaStatus();
        return s != QMediaPlayer::LoadingMedia && s != QMediaPlayer::NoMedia;
    };
    const bool ready = WaitUntil([&] { return be_ && (be_->failed || settled()); }, WaitLimitMs, alive_);
    if (!*alive_) return false;
    if (be_->failed || qp->mediaStatus() == QMediaPlayer::InvalidMedia) {
        be_->failed = true;
        if (be_->failText.empty()) be_->failText = "the file cannot be played";
        fail(errCannotPlay, be_->failText);
        return false;
    }
    // Unlike a failure, a timeout is not remembered: the player is dropped and the next Play
    // builds a new one.
    if (!ready) {
        fail(errTimedOut, "the player did not answer in time");
        be_->player.reset();
        return false;
    }
    return true;
}

void TMediaPlayer::Play() {
    clearError();
    if (!open_) {
        fail(errNotOpen, "no file is open");
        return;
    }
    if (!info_.hasVideo && !SoundDeviceAvailable()) {
        fail(errNoSoundDevice, "there is no sound device to play on");
        return;
    }
    if (playing_) return;
    if (!ensureBackend()) return;
    // The start frame is used up only here, so a Play that returned early above keeps it for the
    // next try.
    int from = startPos_ > 0 ? startPos_ : pos_;
    startPos_ = 0;
    from = std::clamp(from, 1, std::max(1, length_));
    QMediaPlayer* qp = be_->player.get();
    // A player paused at exactly this frame goes on without a seek.
    const bool resume = be_->qtAt == from && qp->playbackState() == QMediaPlayer::PausedState;
    showFrom_ = 0;
    if (!resume) {
        // Qt's player goes on from the first key frame at or after the time
        // it is given: it is given the key frame before the position, and
        // the pictures before the position are not shown again.
        if (info_.hasVideo && file_) {
            // KeyFrameBefore counts from 0. For from = 30 with a key frame at index 24, key is 25:
            // the player starts at frame 25, and 25 to 29 are dropped by showFrom_.
            const int key = file_->KeyFrameBefore(from - 1) + 1;
            qp->setPosition(msOf(key));
            showFrom_ = from;
        } else {
            qp->setPosition(msOf(from));
        }
    }
    pos_ = from;
    // Set before play(), since the handlers ignore what arrives while it is false.
    playing_ = true;
    be_->qtAt = -1;
    qp->play();
    // Catches an error that was signalled during play() itself.
    if (be_->failed) {
        playing_ = false;
        fail(errCannotPlay, be_->failText);
    }
}

void TMediaPlayer::pauseAt(int p) {
    // Cleared before pause(), so signals raised by pausing cannot move the position again.
    playing_ = false;
    pos_ = p;
    if (be_ && be_->player) {
        be_->player->pause();
        be_->qtAt = p;
    }
}

void TMediaPlayer::Stop() {
    clearError();
    if (playing_) pauseAt(pos_);
}

void TMediaPlayer::SetPosition(int p) {
    clearError();
    if (!open_) {
        fail(errNotOpen, "no file is open");
        return;
    }
    Stop();
    pos_ = std::clamp(p, 1, std::max(1, length_));
    // A seek moves only file_ and pos_, not the Qt player. Its remembered frame holds only if the
    // seek ended where it stands; otherwise the next Play must seek.
    if (be_ && be_->qtAt != pos_) be_->qtAt = -1;
    showFrame(pos_);
}

// At the last frame Step stays there, and at the first Back does, through the clamp in
// SetPosition.
void TMediaPlayer::Step() { SetPosition(pos_ + 1); }
void TMediaPlayer::Back() { SetPosition(pos_ - 1); }
void TMediaPlayer::Rewind() { SetPosition(1); }
void TMediaPlayer::SeekToEnd() { SetPosition(length_); }

}  // namespace orv
