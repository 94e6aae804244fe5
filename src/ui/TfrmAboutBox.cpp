/*
 * Builds and shows the frameless, modal About box. The constructor registers the picture
 * resources, sizes the window to the client area plus its border and lays out fixed-geometry
 * controls. FormCreate then fills the labels from a version record read through the given reader.
 * The box centres itself when shown, draws its own border where the window system does not, and
 * closes on a click or on a key that types a character. WA_DeleteOnClose destroys it on closing,
 * and the destructor clears frmAboutBox, the pointer ShowAboutBox uses to create a box only when
 * none exists.
 */
#include "ui/TfrmAboutBox.h"

#include "i18n/InterfaceLanguage.h"
#include "platform/WindowFrame.h"
#include "ui/pictures/Pictures.h"
#include "version/TVersionInfo.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

// Every constructor calls this, but the static flag's initializer runs the registration only on
// the first call of the process.
static void initAboutBoxPictures()
{
    // The pictures live in a static library, whose resource registration the
    // linker would otherwise drop.
    static const bool registered = [] {
        Q_INIT_RESOURCE(AboutBoxPictures);
        return true;
    }();
    Q_UNUSED(registered);
}

TfrmAboutBox *frmAboutBox = nullptr;

namespace {

// The window's client area; the thin border lies around it, drawn by the window system where it
// draws one, else by the box itself.
constexpr int ClientWidth = 582;
constexpr int ClientHeight = 258;
// With BorderWidth 1 the window is 584 by 260 and the client area sits one pixel in from each
// edge; with 0 they coincide.
const int BorderWidth = WindowFrame::SystemDrawsPopupBorder() ? 0 : 1;

const QColor Silver(0xC0, 0xC0, 0xC0);

const char *const WarningText = QT_TRANSLATE_NOOP(
    "TfrmAboutBox",
    "Warning: this program and the documents it unlocks are protected by copyright law and "
    "by their licence terms. Copying or passing them on beyond what those terms allow is "
    "not permitted.");

// A strip painted from silver at the top to a deep blue at the bottom.
class VerticalGradient : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Silver);
        gradient.setColorAt(1, QColor(0x1F, 0x3A, 0x68));
        painter.fillRect(rect(), gradient);
    }
};

// A picture drawn from an SVG file, scaled proportionally into the widget.
class Picture : public QWidget
{
public:
    Picture(const QString &picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintPicture(painter, m_picture, QRectF(rect()), Qt::KeepAspectRatio);
    }

private:
    QString m_picture;
};

QFont arial(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

TfrmAboutBox::TfrmAboutBox(QWidget *parent, VersionInfoReader reader)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    initAboutBoxPictures();
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(tr("About the program"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(ClientWidth + 2 * BorderWidth, ClientHeight + 2 * BorderWidth);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    // The window's background takes the palette's button colour.
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    buildControls();
    // A null reader is replaced by one that calls GetVersionInfo on the record.
    FormCreate(reader ? reader : VersionInfoReader([](TVersionInfo &v) { v.GetVersionInfo(); }));
}

// The global is cleared only when it points at this box.
TfrmAboutBox::~TfrmAboutBox()
{
    // FormDestroy
    if (frmAboutBox == this)
        frmAboutBox = nullptr;
}

void TfrmAboutBox::buildControls()
{
    QWidget *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(BorderWidth, BorderWidth, ClientWidth, ClientHeight);

    // The gradient strip is 130 pixels wide at the left. The pictures are its children, so they
    // paint over it, and Panel1 fills the remaining 452 pixels from x = 130.
    JvGradient1 = new VerticalGradient(client);
    JvGradient1->setObjectName(QStringLiteral("JvGradient1"));
    JvGradient1->setGeometry(0, 0, 130, ClientHeight);

    Image1 = new Picture(QStringLiteral(":/kelvaro/about/about-product"), JvGradient1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(6, 5, 119, 118);

    Image2 = new Picture(QStringLiteral(":/kelvaro/about/about-publisher"), JvGradient1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(2, 128, 127, 121);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setGeometry(130, 0, ClientWidth - 130, ClientHeight);
    Panel1->setAutoFillBackground(true);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, Silver);
    Panel1->setPalette(panelPalette);

    // Each label is bold Arial in black, centred horizontally and aligned to the top, on the
    // panel's silver background.
    auto label = [this](const char *name, QRect geometry, int pixelSize) {
        auto *l = new QLabel(Panel1);
        l->setObjectName(QString::fromLatin1(name));
        // The texts come from the version record of the program file.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(geometry);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setFont(arial(pixelSize, true));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        return l;
    };
    lblProgramName = label("lblProgramName", {8, 16, 440, 21}, 16);
    // A white copy offset by 2 pixels down and right, with blur radius 0, gives the program name a
    // hard raised edge.
    auto *shadow = new QGraphicsDropShadowEffect(lblProgramName);
    shadow->setColor(Qt::white);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    lblProgramName->setGraphicsEffect(shadow);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 40, 440, 2);

    lblProgramVersion = label("lblProgramVersion", {8, 56, 440, 16}, 13);
    lblReleaseDate = label("lblReleaseDate", {8, 74, 440, 14}, 13);
    lblCopyrightCompany = label("lblCopyrightCompany", {8, 96, 440, 20}, 13);
    lblDeveloperName = label("lblDeveloperName", {8, 120, 440, 18}, 13);
    lblAllRightsReserved = label("lblAllRightsReserved", {8, 144, 440, 18}, 11);
    lblLicenseInformation = label("lblLicenseInformation", {8, 184, 440, 14}, 11);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(6, 210, 440, 42);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // Disabled and without focus, the memo only shows the warning.
    Memo1->setEnabled(false);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFont(arial(9, false));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = Memo1->palette();
    // The base is white in all three groups, so the disabled memo keeps a white background instead
    // of the disabled-group colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        memoPalette.setColor(group, QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    Memo1->setPlainText(tr(WarningText));
}

void TfrmAboutBox::FormCreate(const VersionInfoReader &reader)
{
    TVersionInfo info;
    reader(info);
    // The remaining labels take the record's texts either as they are or through tr() with one
    // argument.
    lblProgramName->setText(info.ProductName());
    // Filled in one step each, so that a "%" in the resource's texts stays as it is.
    lblProgramVersion->setText(tr("Version %1").arg(info.FileVersion()));
    lblReleaseDate->setText(tr("Released %1").arg(ShownReleaseDate(info.ReleaseDate())));
    lblCopyrightCompany->setText(info.LegalCopyright());
    lblDeveloperName->setText(info.LegalTradeMarks());
    lblAllRightsReserved->setText(tr("All rights reserved"));
    lblLicenseInformation->setText(info.LicenseInformation());
}

void TfrmAboutBox::showEvent(QShowEvent *event)
{
    // Centred over the main window (or the screen without one).
    QRect over;
    if (QWidget *owner = parentWidget())
        over = owner->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid()) {
        QRect box(QPoint(), size());
        box.moveCenter(over.center());
        move(box.topLeft());
    }
    // The box takes the focus so that keyPressEvent receives the keys.
    setFocus();
    QDialog::showEvent(event);
}

bool TfrmAboutBox::event(QEvent *event)
{
    // The popup border style is applied again each time the native window is created or replaced,
    // and only once a handle and a non-zero id exist.
    if (event->type() == QEvent::WinIdChange && windowHandle() && internalWinId())
        WindowFrame::SetPopupWithBorderStyle(*windowHandle());
    return QDialog::event(event);
}

void TfrmAboutBox::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (BorderWidth == 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, BorderWidth));
    // adjusted(0, 0, -1, -1) keeps the right and bottom lines inside the window; with a 584 by 260
    // window the rectangle spans 0..583 and 0..259.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Clicks on the pictures, the panel and the labels reach the window too: none
// of them takes mouse input.
void TfrmAboutBox::mousePressEvent(QMouseEvent *event)
{
    // The press is accepted and not passed on; closing happens on the release that follows.
    event->accept();
}

void TfrmAboutBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Any mouse button's release closes the box.
    FormClick();
}

void TfrmAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Keys that type a character close the box; arrows, function keys and
    // modifiers alone type none.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Space:
        FormKeyPress();
        return;
    // Delete is passed on and does not close the box, even where its event carries a character.
    case Qt::Key_Delete:
        event->ignore();
        return;
    default:
        break;
    }
    // Any other key with text, such as "a", closes the box. Keys without text, such as F1 or a
    // lone Shift, are ignored and go to the parent.
    if (!event->text().isEmpty()) {
        FormKeyPress();
        return;
    }
    event->ignore();
}

void TfrmAboutBox::FormClick()
{
    close();
}

void TfrmAboutBox::FormKeyPress()
{
    close();
}

void ShowAboutBox(QWidget *mainWindow)
{
    // An empty reader makes the constructor read the program's own version record.
    ShowAboutBox(mainWindow, {});
}

void ShowAboutBox(QWidget *mainWindow, const VersionInfoReader &reader)
{
    // A box is created only when none exists. exec() runs the modal loop until the box closes, and
    // closing deletes it.
    if (!frmAboutBox)
        frmAboutBox = new TfrmAboutBox(mainWindow, reader);
    // Closing destroys the box (and empties frmAboutBox); the result is not needed.
    frmAboutBox->exec();
}
