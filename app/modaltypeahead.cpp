#include "app/modaltypeahead.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <deque>
#include <xcb/xcb.h>

namespace vl {

namespace {

// How long kept keys wait for the dialog to take the keyboard before they are dropped, as the
// toolkit would have dropped them.
constexpr int kKeepMs = 3000;

// Written into the pad byte of the keys we send, which the server hands back unchanged: our
// own sending is told from keys other programs send (a test's, a remote tool's) by it, not by
// counting sent keys, so that theirs are never taken for ours and let through to be dropped.
constexpr uint8_t kOurSending = 0x5a;

bool IsOurSending(const xcb_key_press_event_t& key) {
    return (key.response_type & 0x80) && key.pad0 == kOurSending;
}

// Whether `window` is `modal` or was opened from it (a window of its own whose owner is it):
// the dialog blocks neither. The widget's own test stops at the window's edge.
bool OpenedFrom(const QWidget* window, const QWidget* modal) {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == modal) return true;
    return false;
}

// The modal dialog that blocks `window` now, else null.
QWidget* ModalOver(const QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !window || OpenedFrom(window, modal)) return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal) return modal;
    // A window-modal dialog blocks only the windows it stands on.
    for (QWidget* up = modal->parentWidget(); up; up = up->parentWidget())
        if (up->window() == window) return modal;
    return nullptr;
}

// The modal dialog that blocks the window with the keyboard now, else null.
QWidget* BlockingModal() {
    if (QApplication::activePopupWidget()) return nullptr;
    return ModalOver(QApplication::activeWindow());
}

// Whether a modal dialog blocks our window `id`, which the server sent a key: the toolkit
// drops keys for a blocked window. A shown pop-up (a list a field opened) is never blocked; a
// closed one (the menu that opened the dialog, still holding the keyboard) is.
bool IsBlockedWindow(xcb_window_t id) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->internalWinId() && xcb_window_t(window->internalWinId()) == id)
            return (window->windowType() != Qt::Popup || !window->isVisible()) &&
                   ModalOver(window) != nullptr;
    return false;
}

// Whether `id` is the window of a pop-up of ours (a menu) that has closed. Until the server has
// taken the closing menu's release of the keyboard, it sends that window the keys typed, and
// the toolkit drops keys for a hidden window.
bool IsClosedPopup(xcb_window_t id) {
    for (const QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && xcb_window_t(window->winId()) == id)
            return window->type() == Qt::Popup && !window->isVisible();
    return false;
}

// How many closed boxes are remembered: keys for one come within a few turns of its closing.
constexpr size_t kClosedBoxesMax = 8;

// Where kept keys go now: the modal dialog once it has the keyboard (null until then), else
// the active window, which the closed menu gave the keyboard back to; null when there is none.
QWindow* KeyTarget() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        QWindow* window = modal->windowHandle();
        return window && QGuiApplication::focusWindow() == window ? window : nullptr;
    }
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active->windowHandle() : nullptr;
}

using KeyCopy = std::array<uint8_t, sizeof(xcb_key_press_event_t)>;

// The key as the server sent it, from the toolkit's event: its key code and the modifiers'
// state, which the toolkit reads a sent key by.
KeyCopy AsSent(const QKeyEvent& event, xcb_window_t root) {
    xcb_key_press_event_t key{};
    key.response_type = event.type() == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    key.detail = xcb_keycode_t(event.nativeScanCode());
    key.state = uint16_t(event.nativeModifiers());
    key.time = xcb_timestamp_t(event.timestamp());
    key.root = root;
    key.same_screen = 1;
    KeyCopy copy;
    std::memcpy(copy.data(), &key, copy.size());
    return copy;
}

class CModalTypeAhead : public QObject, public QAbstractNativeEventFilter {
public:
    explicit CModalTypeAhead(xcb_connection_t* connection)
        : QObject(qApp), connection_(connection) {
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now && (!handedTo_ || handedTo_->windowHandle() != now)) handedTo_ = nullptr;
            Flush();
        });
        expiry_.setSingleShot(true);
        QObject::connect(&expiry_, &QTimer::timeout, this, [this] {
            kept_.clear();
            returned_ = 0;
            pressed_.reset();
        });
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
    }
    // Destroyed with the application as its child, when the application is already gone.
    ~CModalTypeAhead() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        NoteTime(*event);
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        KeyCopy copy;
        std::memcpy(copy.data(), event, copy.size());
        // Our own sending, back from the server: the toolkit takes it to the window it went to,
        // unless that is a box a key sent before it closed, or a window a box opened over since
        // (by a command typed before the key); then it goes on, ahead of the keys read since
        // it was sent.
        if (IsOurSending(*key)) {
            if (inFlight_ > 0) --inFlight_;
            const bool keep = IsClosedBox(key->event) || IsBlockedWindow(key->event);
            if (keep) KeepAgain(copy);
            if (inFlight_ == 0) Flush();
            return keep;
        }
        // Once keys are kept, the keys after them wait behind them.
        if (kept_.empty() && inFlight_ == 0 && !BlockingModal() && !IsClosedPopup(key->event) &&
            !IsClosedBox(key->event) && !IsBlockedWindow(key->event)) {
            if (kind == XCB_KEY_RELEASE) pressed_.reset(key->detail);
            return false;
        }
        return Keep(copy);
    }

    // A key the server sent a menu or a modal box before it closed, read only after it: the
    // toolkit hands it to the closed window, which drops it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            NoteBox(watched, type == QEvent::Hide);
            return false;
        }
        if (type == QEvent::Close && !event->spontaneous()) {
            HandBackBeforeClosing(watched);
            return false;
        }
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
            return false;
        const auto* window = static_cast<QWindow*>(watched);
        if (window->isVisible() || QApplication::activePopupWidget() ||
            (window->type() != Qt::Popup && !IsClosedBox(window)))
            return false;
        // Read before every key kept now: none was kept when it went on.
        return Keep(AsSent(*static_cast<QKeyEvent*>(event),
                           xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root),
                    true);
    }

private:
    // A modal box that closes is remembered, by its X window and the toolkit's, until it shows
    // again: the server goes on sending it what is typed after the key that closed it until the
    // keyboard has moved on, and those keys belong to the window under it. The toolkit lets go
    // of the X window as it hides the box; the keys it read for it go to its own window still.
    void NoteBox(QObject* watched, bool hidden) {
        if (!watched->isWidgetType()) return;
        auto* widget = static_cast<QWidget*>(watched);
        QWindow* window = widget->windowHandle();
        if (!widget->isWindow() || !window) return;
        std::erase_if(closedBoxes_, [&](const ClosedBox& box) { return box.window == window; });
        if (!hidden && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip)
            lastShown_ = widget;
        if (!hidden || !widget->isModal() || widget->windowType() == Qt::Popup) return;
        if (closedBoxes_.size() == kClosedBoxesMax) closedBoxes_.pop_front();
        closedBoxes_.push_back({xcb_window_t(widget->internalWinId()), window});
    }

    // A modal box that has the keyboard and closes by the program's hand (its answer, Escape)
    // gives the keyboard to the window under it before it goes: once it has gone the server
    // sends what is typed to no window of ours until the window manager, or the toolkit, has
    // given the keyboard on, and those keys are lost.
    // Only the box's own window gets it, only from a box that has the keyboard (the toolkit
    // gave it, or this did as a box over it closed), and never while a window that showed
    // after the box is still there: that one may be about to take the keyboard.
    // The time given is the latest the toolkit has read, never the server's current time: a
    // later giving of the toolkit's (the window under it closing too, the activation it hands
    // on when no window manager does) stamped with its own time would be refused as older.
    void HandBackBeforeClosing(QObject* watched) {
        if (!watched->isWidgetType() || !lastTime_) return;
        auto* box = static_cast<QWidget*>(watched);
        QWidget* under = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        const bool hasKeyboard =
            (box->windowHandle() && QGuiApplication::focusWindow() == box->windowHandle()) ||
            (handedTo_ && handedTo_ == box);
        if (!box->isWindow() || !box->isModal() || !box->isVisible() || !hasKeyboard || !under ||
            !under->isVisible() || !under->internalWinId() ||
            (lastShown_ && lastShown_ != box && lastShown_->isVisible()))
            return;
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT,
                            xcb_window_t(under->internalWinId()), lastTime_);
        handedTo_ = under;
    }

    // Follows the time the toolkit stamps its requests with: the latest of the events that
    // carry one.
    void NoteTime(const xcb_generic_event_t& event) {
        xcb_timestamp_t time = 0;
        switch (event.response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
            time = reinterpret_cast<const xcb_key_press_event_t&>(event).time;
            break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            time = reinterpret_cast<const xcb_enter_notify_event_t&>(event).time;
            break;
        case XCB_PROPERTY_NOTIFY:
            time = reinterpret_cast<const xcb_property_notify_event_t&>(event).time;
            break;
        default:
            return;
        }
        // The server's clock wraps after 49 days: compared as a difference.
        if (time && (!lastTime_ || int32_t(time - lastTime_) > 0)) lastTime_ = time;
    }

    bool IsClosedBox(xcb_window_t id) const {
        return std::any_of(closedBoxes_.begin(), closedBoxes_.end(),
                           [&](const ClosedBox& box) { return id && box.id == id; });
    }
    bool IsClosedBox(const QWindow* window) const {
        return std::any_of(closedBoxes_.begin(), closedBoxes_.end(),
                           [&](const ClosedBox& box) { return box.window == window; });
    }

    // A key of ours that came back for a closed box: it was typed before the keys kept since.
    void KeepAgain(const KeyCopy& copy) {
        if (kept_.empty()) expiry_.start(kKeepMs);
        kept_.insert(kept_.begin() + std::ptrdiff_t(returned_++), copy);
    }

    // Keeps a press, and the release of a kept press; false for a release whose press went on
    // (the Escape or Alt that closed a menu): sent on, it would reach the window a second time,
    // where a release alone ends what Alt began in the menu bar.
    bool Keep(const KeyCopy& copy, bool readEarlier = false) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(copy.data());
        if ((key->response_type & 0x7f) == XCB_KEY_PRESS) {
            pressed_.set(key->detail);
        } else {
            if (!pressed_.test(key->detail)) return false;
            pressed_.reset(key->detail);
        }
        if (kept_.empty()) expiry_.start(kKeepMs);
        if (readEarlier)
            kept_.insert(kept_.begin() + std::ptrdiff_t(returned_++), copy);
        else
            kept_.push_back(copy);
        FlushSoon();
        return true;
    }

    // Once the work already posted has run: a command typed before the kept keys (File >
    // Close) may have posted the opening of the box they belong to.
    void FlushSoon() {
        if (flushPosted_) return;
        flushPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                flushPosted_ = false;
                Flush();
            },
            Qt::QueuedConnection);
    }

    // Not while keys of ours are on their way: one may come back for a box that closed, to go
    // on ahead of these.
    void Flush() {
        if (kept_.empty() || inFlight_ > 0) return;
        QWindow* window = KeyTarget();
        if (!window) return;
        expiry_.stop();
        const auto id = xcb_window_t(window->winId());
        for (auto& copy : kept_) {
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(copy.data());
            key->event = id;
            key->child = XCB_NONE;
            key->pad0 = kOurSending;
            xcb_send_event(connection_, 0, id, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(key));
            ++inFlight_;
        }
        kept_.clear();
        returned_ = 0;
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    std::deque<KeyCopy> kept_;
    std::bitset<256> pressed_; // key codes whose press was kept, until their release
    int inFlight_ = 0;
    bool flushPosted_ = false;
    xcb_timestamp_t lastTime_ = 0;
    QPointer<QWidget> handedTo_;  // where the keyboard was given last, until the toolkit moves it
    QPointer<QWidget> lastShown_; // the window of ours that showed last, menus and tips aside
    size_t returned_ = 0;         // kept keys at the front that were read before the rest
    struct ClosedBox {
        xcb_window_t id;
        QPointer<QWindow> window;
    };
    std::deque<ClosedBox> closedBoxes_;
    QTimer expiry_;
};

} // namespace

void InstallModalTypeAhead() {
    static QPointer<CModalTypeAhead> installed;
    if (installed || !qApp) return;
    auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x ? x->connection() : nullptr;
    if (!connection) return;
    installed = new CModalTypeAhead(connection);
}

} // namespace vl
