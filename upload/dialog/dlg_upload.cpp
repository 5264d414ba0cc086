/*
 * Builds the upload progress dialog and keeps it in step with an UploadState shared with the
 * worker. The constructor places every control at a fixed rectangle and creates a first state, so
 * m_state is never null. StartUpload and ShowFailure each attach a fresh state. The listener set
 * in ListenToState posts at most one kStateChanged event at a time, and event() then calls Refresh
 * on the dialog's own thread to read the atomics into the controls. Once uploadDone is seen, a
 * one-second timer keeps calling Refresh. done() cancels the state and sets m_closed, so events
 * already queued change nothing.
 */
#include "upload/dialog/dlg_upload.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

#include "pages/user_interaction.h"
#include "upload/dialog/upload_texts.h"

namespace kv::upload {

namespace {

// A private event type, registered while this file's statics are initialised, so event() can tell
// the dialog's own state notices from Qt's events.
const QEvent::Type kStateChanged = static_cast<QEvent::Type>(QEvent::registerEventType());

// Places of the template, in pixels.
constexpr QSize kDialogSize(455, 160);
constexpr QRect kMessageRect(30, 20, 395, 24);
// Used once the upload is done: the message moves down beside the 44-pixel picture, which covers x
// 30 to 74.
constexpr QRect kMessageDoneRect(90, 72, 335, 30);
constexpr QRect kProgressRect(30, 56, 340, 20);
constexpr QRect kPercentRect(380, 56, 45, 20);
constexpr QRect kPictureRect(30, 60, 44, 44);
// Cancel and OK share this rectangle; OK stays hidden until Refresh hides Cancel and shows OK.
constexpr QRect kButtonRect(345, 120, 80, 28);

// A disc of `colour` filling the picture, with room for the mark drawn by `mark` in white.
template <typename Mark>
QPixmap DrawDisc(int size, const QColor& colour, Mark mark) {
    QPixmap picture(size, size);
    // The transparent fill lets the dialog show through the corners outside the disc.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The half-pixel inset keeps the antialiased edge inside the pixmap; for size 44 the ellipse
    // spans 0.5 to 43.5.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    mark(painter, static_cast<qreal>(size));
    return picture;
}

QLabel* MakePicture(QWidget* parent, const QPixmap& pixmap, QStringView name) {
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setGeometry(kPictureRect);
    label->setAccessibleName(name.toString());
    label->hide();
    return label;
}

}  // namespace

QPixmap DrawSuccessPicture(int size) {
    // The tick's points are fractions of the size; for 44 pixels the path runs (11.9, 22.9) to
    // (19.4, 29.9) to (32.6, 15.4).
    return DrawDisc(size, QColor(0x2E, 0xA0, 0x43), [](QPainter& p, qreal s) {
        QPen pen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        // DrawDisc left the disc colour as the brush, and QPainter would fill the open path as a
        // closed triangle.
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.68);
        tick.lineTo(s * 0.74, s * 0.35);
        p.drawPath(tick);
    });
}

QPixmap DrawFailurePicture(int size) {
    return DrawDisc(size, QColor(0xF0, 0x8C, 0x00), [](QPainter& p, qreal s) {
        p.setPen(QPen(Qt::white, s * 0.12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.5, s * 0.58));
        // The pen is dropped before the dot, so the round dot gets no thick outline from the
        // stroke's pen.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(s * 0.5, s * 0.76), s * 0.075, s * 0.075);
    });
}

CDlgUpLoad::CDlgUpLoad(QWidget* parent)
    : QDialog(parent), m_state(std::make_shared<UploadState>()) {
    setWindowTitle(pages::kMessageCaption.toString());
    setFixedSize(kDialogSize);

    m_message = new QLabel(text::kUploading.toString(), this);
    m_message->setGeometry(kMessageRect);
    m_message->setAccessibleName(text::kMessageName.toString());

    m_progress = new QProgressBar(this);
    m_progress->setGeometry(kProgressRect);
    // The bar runs 0 to 100 because Refresh sets it to a whole percentage.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(text::kProgressName.toString());

    m_percent = new QLabel(QStringLiteral("0"), this);
    m_percent->setGeometry(kPercentRect);
    m_percent->setAccessibleName(text::kPercentName.toString());

    m_cancel = new QPushButton(text::kCancel.toString(), this);
    m_cancel->setGeometry(kButtonRect);
    m_cancel->setAccessibleName(text::kCancel.toString());
    m_ok = new QPushButton(text::kOk.toString(), this);
    m_ok->setGeometry(kButtonRect);
    m_ok->setAccessibleName(text::kOk.toString());
    m_ok->hide();
    // Both buttons end in done(), which cancels the upload before the dialog closes.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Both pictures start hidden on the same spot; Refresh shows only the one that matches the
    // result.
    m_failurePicture =
        MakePicture(this, DrawFailurePicture(kPictureRect.width()), text::kFailurePictureName);
    m_successPicture =
        MakePicture(this, DrawSuccessPicture(kPictureRect.width()), text::kSuccessPictureName);
}

CDlgUpLoad::~CDlgUpLoad() {
    // Whatever is left of the upload ends with the dialog, and nothing posts to it any more.
    m_state->Cancel();
}

void CDlgUpLoad::ListenToState() {
    // The listener runs on whichever thread changes the state. The exchange lets only the first
    // change since the last handled event post one, and that event's Refresh reads every later
    // value.
    m_state->SetListener([this] {
        if (!m_eventPending.exchange(true)) {
            QCoreApplication::postEvent(this, new QEvent(kStateChanged));
        }
    });
}

void CDlgUpLoad::StartUpload(UploadJob job) {
    m_job = std::move(job);
    // Each upload gets a fresh state, so a previous result or listener plays no part. The listener
    // is set before the worker starts, so the worker's first change can already post.
    m_state = std::make_shared<UploadState>();
    ListenToState();
    StartUploadWorker(m_state, m_job);
}

void CDlgUpLoad::ShowFailure() {
    // No worker runs here: the state is written as a finished failure, and Refresh shows the
    // failure layout straight away.
    m_state = std::make_shared<UploadState>();
    m_state->uploadResult.store(UploadResult::kFailure);
    m_state->uploadDone.store(true);
    m_state->MarkFinished();
    // The timer starts here because no event will arrive to start it.
    m_repaintTimer.start(1000, this);
    Refresh();
}

void CDlgUpLoad::done(int result) {
    m_state->Cancel();
    // Stopping the timer keeps a queued tick from refreshing the closing dialog.
    m_closed = true;  // an event already on its way must not show a result now
    m_repaintTimer.stop();
    QDialog::done(result);
}

bool CDlgUpLoad::event(QEvent* event) {
    if (event->type() != kStateChanged) return QDialog::event(event);
    // The flag is cleared before the state is read, so a change that lands during Refresh posts a
    // new event instead of being lost.
    m_eventPending.store(false);
    // From the first notice after the worker ends, the timer repeats Refresh every second. The
    // isActive check keeps a later notice from restarting it.
    if (m_state->uploadDone.load() && !m_repaintTimer.isActive()) m_repaintTimer.start(1000, this);
    Refresh();
    return true;
}

void CDlgUpLoad::timerEvent(QTimerEvent* event) {
    // QBasicTimer delivers its ticks here under its own id; other timers go to the base class.
    if (event->timerId() == m_repaintTimer.timerId()) {
        Refresh();
        return;
    }
    QDialog::timerEvent(event);
}

void CDlgUpLoad::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An upload that ended before the dialog appeared shows its outcome at once.
    Refresh();
}

void CDlgUpLoad::Refresh() {
    // After done(), nothing is updated, even by an event or tick already queued.
    if (m_closed) return;
    const uint64_t total = m_state->bytesTotal.load();
    const uint64_t sent = m_state->bytesSent.load();
    // m_shownSent starts as all ones, so the first real count always differs from it. A total of 0
    // skips the division, and a count above the total is ignored. For example, 1234 of 4000 sets
    // the bar to 30 by integer division and the label to "31%" by rounding.
    if (total > 0 && sent <= total && sent != m_shownSent) {
        m_shownSent = sent;
        m_progress->setValue(static_cast<int>(sent * 100 / total));
        m_percent->setText(QString::asprintf(
            "%0.0f%%", static_cast<double>(sent) / static_cast<double>(total) * 100.0));
    }
    // The result text and picture may appear before uploadDone; the layout changes only in the
    // block below.
    switch (m_state->uploadResult.load()) {
        case UploadResult::kSuccess:
            m_message->setText(text::kSucceeded.toString());
            m_successPicture->show();
            break;
        case UploadResult::kFailure:
            m_message->setText(text::kFailed.toString());
            m_failurePicture->show();
            break;
        case UploadResult::kNone:
            break;
    }
    if (m_state->uploadDone.load()) {
        m_progress->hide();
        m_percent->hide();
        m_message->setGeometry(kMessageDoneRect);
        m_cancel->hide();
        m_ok->show();
        // As default and focus holder, OK takes Enter once it replaces Cancel.
        m_ok->setDefault(true);
        m_ok->setFocus();
    }
}

}  // namespace kv::upload
