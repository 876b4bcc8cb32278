// SPDX-License-Identifier: MIT
#include "toolkit/platform/program_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QIconEngine>

#include <optional>

namespace tk {

namespace {

// Hands every question to the icon the files make, made on the first question.
class ProgramIconEngine final : public QIconEngine {
  public:
    ProgramIconEngine() = default;
    // Used by clone(): an engine that has not been asked yet copies an empty icon_, so the clone
    // lists the files itself on its own first question.
    ProgramIconEngine(const ProgramIconEngine&) = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Even this question fills icon_, since the answer depends on which files were found.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("tessavine-program-icon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

  private:
    // Not const, so the const overrides, key() and clone(), answer without it and load nothing.
    QIcon& icon() {
        if (!icon_) {
            // Filled before the loop: if the directory holds no files, icon_ still holds a null
            // QIcon and the directory is not listed again.
            icon_.emplace();
            for (const QFileInfo& file : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files))
                icon_->addFile(file.filePath());
        }
        return *icon_;
    }

    std::optional<QIcon> icon_;
};

} // namespace

QIcon programIcon() {
    // The QIcon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new ProgramIconEngine);
}

} // namespace tk
