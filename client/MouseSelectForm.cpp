#include "client/MouseSelectForm.h"

#include "client/MouseFrame.h"
#include "ui_MouseSelectForm.h"

namespace vorlix {

namespace {

constexpr int kImageGap = 10;
constexpr int kFirstImageTop = 20;
constexpr int kRowGap = 20;
constexpr int kBottomSpace = 60;

}  // namespace

TMouseSelect::TMouseSelect()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::MouseSelect>()) {
  // The form comes disabled, so it takes no input. It still looks live: Qt gives the components
  // with style sheets the application's palette whatever their parent's, so their sheets name every
  // colour, and a rule without a state holds in the disabled state too.
  ui_->setupUi(this);
  // The images are placed by the instructions' heights and the group's width before the window
  // was ever shown.
  layout()->activate();
}

TMouseSelect::~TMouseSelect() = default;

void TMouseSelect::BuildMouseImages(const std::string& symbols) {
  qDeleteAll(ui_->MouseImages->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  int left = kImageGap;
  int top = kFirstImageTop;
  int panelHeight = 0;
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TMouseFrm& image = AddMouseImage(i + 1, symbols[i], QPoint(left, top));
    panelHeight = image.Panel1().height();
    if (i + 1 == symbols.size()) break;
    left += image.Panel1().width() + kImageGap;
    if (left + image.width() > ui_->MouseImages->width() - kImageGap) {
      left = kImageGap;
      top += panelHeight + kRowGap;
    }
  }
  resize(width(), ui_->LabelMon->height() + ui_->Label1->height() + ui_->Label2->height() + top +
                      panelHeight + kBottomSpace);
}

TMouseFrm& TMouseSelect::AddMouseImage(size_t number, char symbol, QPoint place) {
  auto* image = new TMouseFrm(ui_->MouseImages);
  image->setObjectName(QStringLiteral("MouseFrm%1").arg(number));
  image->MouseSym().setText(QString(QChar::fromLatin1(symbol)));
  image->move(place);
  image->show();
  return *image;
}

void TMouseSelect::ShowMouseButtons(char symbol, uint32_t flags) {
  if (TMouseFrm* image = FindImage(symbol)) image->SetButtonLamps(flags & 0xFF);
}

void TMouseSelect::RemoveMouseImage(char symbol) { delete FindImage(symbol); }

std::vector<TMouseFrm*> TMouseSelect::MouseImageFrames() const {
  std::vector<TMouseFrm*> images;
  for (QObject* child : ui_->MouseImages->children()) {
    if (auto* image = dynamic_cast<TMouseFrm*>(child)) images.push_back(image);
  }
  return images;
}

TMouseFrm* TMouseSelect::FindImage(char symbol) const {
  const QString caption(QChar::fromLatin1(symbol));
  for (TMouseFrm* image : MouseImageFrames()) {
    if (image->MouseSym().text() == caption) return image;
  }
  return nullptr;
}

QLabel& TMouseSelect::LabelMon() const { return *ui_->LabelMon; }
QGroupBox& TMouseSelect::MouseImages() const { return *ui_->MouseImages; }

}  // namespace vorlix
