#include "ui/common/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace gz::ui {

namespace {

// Debian's Chinese translation of Qt was made for Qt 5: the file type texts that Qt 6 moved to a
// new class are missing from it, so the file chooser would call every folder "Folder".
class Qt6Gaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* source;
            const char* text;
        } texts[] = {{"Folder", "文件夹"},     {"File Folder", "文件夹"}, {"Drive", "驱动器"},
                     {"Shortcut", "快捷方式"}, {"Alias", "替身"},         {"Unknown", "未知"}};
        for (const auto& t : texts)
            if (std::strcmp(source, t.source) == 0) return QString::fromUtf8(t.text);
        return {};
    }
};

} // namespace

bool installQtTranslations() {
    auto* app = QCoreApplication::instance();
    auto* qt = new QTranslator(app);
    const bool loaded =
        qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(new Qt6Gaps(app));
    return loaded;
}

} // namespace gz::ui
