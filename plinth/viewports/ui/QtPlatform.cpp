#include "plinth/viewports/ui/QtPlatform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "plinth/host/forms/Window.h"

namespace plinth::entities::drawing::ui {

namespace {

QRect ToQt(const forms::Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }

QFont ToQt(const forms::Font& f) {
  QFont font(QString::fromStdString(f.Family));
  // QFont accepts only sizes above zero, so a size of 0 or less leaves the default size in place.
  if (f.PointSize > 0) font.setPointSizeF(f.PointSize);
  return font;
}

forms::Keys FromQt(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return forms::Keys::Enter;
    case Qt::Key_Escape: return forms::Keys::Escape;
    case Qt::Key_Up: return forms::Keys::Up;
    case Qt::Key_Down: return forms::Keys::Down;
    case Qt::Key_Space: return forms::Keys::Space;
    case Qt::Key_Tab: return forms::Keys::Tab;
    default: return forms::Keys::Other;
  }
}

}  // namespace

// The pop-up of one window: a frame with the border the platform reports and the window's
// lists docked inside it.
class DropDownView : public QFrame {
 public:
  DropDownView(forms::Window& window, QWidget* owner)
      : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), window_(window) {
    setObjectName(QString::fromStdString(window.Name));
    setFrameShape(QFrame::Box);
    setLineWidth(style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    if (window.BackColor == forms::SystemColor::Window) setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFont(ToQt(window.Font));
    // The frame's own width already keeps the layout inside the border: a margin on top of
    // it would take the border twice from the client area, and its last rows would then
    // need a scroll bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window's model decides the size: no minimum of the list may stretch it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    for (forms::CheckedListBox* model : window.Controls()) {
      auto* list = new QListWidget(this);
      list->setObjectName(QString::fromStdString(model->Name));
      if (model->BorderStyle == forms::BorderStyle::None) list->setFrameShape(QFrame::NoFrame);
      list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
      list->installEventFilter(this);
      layout->addWidget(list);
      lists_.push_back({model, list});
      model->Changed = [this] { Refill(); };
      QObject::connect(list, &QListWidget::itemChanged, this, [this, model, list](QListWidgetItem* item) {
        if (filling_) return;
        model->SetItemChecked(static_cast<std::size_t>(list->row(item)), item->checkState() == Qt::Checked);
      });
    }
    Refill();
    Place();
  }

  ~DropDownView() override {
    // Writes to the models, so they must still exist when the view is destroyed.
    for (auto& [model, list] : lists_) model->Changed = nullptr;
  }

  void Place() { setGeometry(ToQt(window_.Bounds())); }

  // Closes the widget without telling the window (the window is going).
  void Forget() { forgotten_ = true; }
  // Inside one of its own event handlers: it must not be deleted now.
  bool Busy() const { return busy_ > 0; }

  QListWidget* FirstList() const { return lists_.empty() ? nullptr : lists_.front().second; }

 protected:
  void showEvent(QShowEvent* e) override {
    const Guard guard(busy_);
    QFrame::showEvent(e);
    // Keys pressed from now on go to the list, and so pass through eventFilter before
    // keyPressEvent can see them.
    if (QListWidget* list = FirstList()) list->setFocus();
    window_.RaiseShown();
  }

  void closeEvent(QCloseEvent* e) override {
    const Guard guard(busy_);
    QFrame::closeEvent(e);
    if (!forgotten_) window_.RaiseClosed();
  }

  void keyPressEvent(QKeyEvent* e) override {
    const Guard guard(busy_);
    // The window has first say; Qt's own handling of the key runs only when the window declines
    // it.
    if (window_.PreviewDialogKey(FromQt(e->key()))) return e->accept();
    QFrame::keyPressEvent(e);
  }

  // The list has the focus: its keys pass the window's dialog keys first.
  bool eventFilter(QObject* watched, QEvent* e) override {
    const Guard guard(busy_);
    // Returning true stops the event here, so the list does not also act on a key the window has
    // taken.
    if (e->type() == QEvent::KeyPress && window_.PreviewDialogKey(FromQt(static_cast<QKeyEvent*>(e)->key())))
      return true;
    return QFrame::eventFilter(watched, e);
  }

 private:
  // Rebuilds the rows only when their number differs from the model's. With three rows and three
  // items, texts and check states are updated in place, which keeps the current row and the
  // selection.
  void Refill() {
    filling_ = true;
    for (auto& [model, list] : lists_) {
      const auto& items = model->Items();
      if (list->count() != static_cast<int>(items.size())) {
        list->clear();
        for (const auto& item : items) {
          auto* row = new QListWidgetItem(QString::fromStdString(item.Text), list);
          row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
      }
      for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setText(QString::fromStdString(items[static_cast<std::size_t>(i)].Text));
        list->item(i)->setCheckState(items[static_cast<std::size_t>(i)].Checked ? Qt::Checked : Qt::Unchecked);
      }
    }
    filling_ = false;
  }

  // Counts nested handlers: a key filtered while showEvent is still running raises the depth from
  // 1 to 2, and Busy turns false only when the outermost handler returns. The destructor writes
  // through a reference into the view, so the view must outlive its guards.
  struct Guard {
    explicit Guard(int& depth) : depth_(depth) { ++depth_; }
    ~Guard() { --depth_; }
    int& depth_;
  };

  forms::Window& window_;
  std::vector<std::pair<forms::CheckedListBox*, QListWidget*>> lists_;
  int busy_ = 0;
  bool filling_ = false;
  bool forgotten_ = false;
};

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
  // From here on, no close is reported to the windows while the map is torn down.
  for (auto& [window, view] : views_) view->Forget();
}

int QtPlatform::BorderHeight() const { return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }

int QtPlatform::VerticalScrollBarWidth() const {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int QtPlatform::DeviceDpi() const { return 96; }

int QtPlatform::ListItemHeight(const forms::Font& font) const {
  // Measured on a list like the drop-down's, with one check-box row.
  QListWidget probe;
  probe.setFont(ToQt(font));
  auto* row = new QListWidgetItem(QStringLiteral("Xg"), &probe);
  row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  // Without a check state the row would have no tick box, and the hint would cover the text alone.
  row->setCheckState(Qt::Unchecked);
  return probe.sizeHintForRow(0);
}

std::optional<forms::Rect> QtPlatform::WorkingArea(const forms::Rect& near) const {
  // Only the top-left corner of the rectangle picks the screen. A corner outside all screens falls
  // back to the primary one, and no screen at all gives nullopt.
  QScreen* screen = QGuiApplication::screenAt(QPoint(near.X, near.Y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const QRect a = screen->availableGeometry();
  return forms::Rect{a.x(), a.y(), a.width(), a.height()};
}

namespace {

// Deletes a view now, or once it has left its own event handler.
void Discard(std::unique_ptr<DropDownView> view) {
  // Show passes an empty pointer the first time a window is shown, because operator[] has just
  // created the entry.
  if (!view) return;
  view->Forget();
  // A busy view is handed over to Qt, which deletes it after control returns to the event loop.
  if (view->Busy())
    view.release()->deleteLater();
  else
    view.reset();
}

}  // namespace

void QtPlatform::Show(forms::Window& window, forms::Window* owner) {
  QWidget* ownerView = owner ? ViewOf(*owner) : nullptr;
  auto& view = views_[&window];
  Discard(std::move(view));  // a view left from an earlier showing
  view = std::make_unique<DropDownView>(window, ownerView);
  view->show();
}

void QtPlatform::Close(forms::Window& window) {
  if (auto it = views_.find(&window); it != views_.end()) {
    // The view's closeEvent raises the closed notice, so it is not raised here as well. This call
    // leaves the entry in views_.
    it->second->close();
  } else {
    // A window without a view still gets its closed notice.
    window.RaiseClosed();
  }
}

void QtPlatform::Update(forms::Window& window) {
  if (auto it = views_.find(&window); it != views_.end()) it->second->Place();
}

void QtPlatform::Destroy(forms::Window& window) {
  auto it = views_.find(&window);
  if (it == views_.end()) return;
  // The view is moved out first, so the erase below drops only an empty pointer.
  Discard(std::move(it->second));
  views_.erase(it);
}

QWidget* QtPlatform::ViewOf(const forms::Window& window) const {
  auto it = views_.find(&window);
  return it == views_.end() ? nullptr : it->second.get();
}

QListWidget* QtPlatform::ListOf(const forms::Window& window) const {
  auto it = views_.find(&window);
  return it == views_.end() ? nullptr : it->second->FirstList();
}

}  // namespace plinth::entities::drawing::ui
