// Runs the picture tests offscreen with exactly the fonts of the packages scripts/deps.sh installs.
//
// Text is drawn with whatever fonts fontconfig offers, so the same screen looks different on a
// machine with more fonts. Before the application starts, this points fontconfig at a
// configuration of its own: one folder holding links to the files of those font packages, the
// generic names mapped onto them, and fixed smoothing and hinting. The reference pictures are
// drawn with the same set, so they hold on any Debian 12 machine that ran scripts/deps.sh.
#include "runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// The font packages that scripts/deps.sh installs for the game.
const char* const fontPackages[] = {"fonts-dejavu-core", "fonts-liberation", "fonts-yanone-kaffeesatz"};

// The font files a Debian package installed, from dpkg's own list.
QStringList fontFilesOf(const char* package)
{
    QStringList files;
    const QByteArray command = QByteArray("dpkg-query -L ") + package + " 2>/dev/null";
    FILE* listing = popen(command.constData(), "r");
    if (!listing)
        return files;
    char line[4096];
    while (std::fgets(line, sizeof line, listing)) {
        const QString path = QString::fromLocal8Bit(line).trimmed();
        if ((path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".otf"))) && QFileInfo(path).isFile())
            files << path;
    }
    pclose(listing);
    return files;
}

// Writes the configuration into `folder`; false, with the reason, when a package is missing.
bool writeFontConfiguration(const QString& folder, QString& why)
{
    const QString fonts = folder + QStringLiteral("/fonts");
    QDir().mkpath(fonts);
    for (const char* package : fontPackages) {
        const QStringList files = fontFilesOf(package);
        if (files.isEmpty()) {
            why = QStringLiteral("the font package %1 is not installed (run scripts/deps.sh)").arg(package);
            return false;
        }
        for (const QString& file : files)
            QFile::link(file, fonts + QLatin1Char('/') + QFileInfo(file).fileName());
    }
    QFile config(folder + QStringLiteral("/fonts.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        why = QStringLiteral("cannot write %1").arg(config.fileName());
        return false;
    }
    const QString alias = QStringLiteral("  <alias binding=\"same\"><family>%1</family><prefer><family>%2</family></prefer></alias>\n");
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n");
    text += QStringLiteral("  <dir>%1</dir>\n  <cachedir>%2/cache</cachedir>\n").arg(fonts, folder);
    text += alias.arg(QStringLiteral("sans-serif"), QStringLiteral("DejaVu Sans"));
    text += alias.arg(QStringLiteral("Sans Serif"), QStringLiteral("DejaVu Sans"));
    text += alias.arg(QStringLiteral("serif"), QStringLiteral("DejaVu Serif"));
    text += alias.arg(QStringLiteral("monospace"), QStringLiteral("DejaVu Sans Mono"));
    text += QStringLiteral(
        "  <match target=\"font\">\n"
        "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
        "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
        "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
        "    <edit name=\"autohint\" mode=\"assign\"><bool>false</bool></edit>\n"
        "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
        "    <edit name=\"lcdfilter\" mode=\"assign\"><const>lcdnone</const></edit>\n"
        "    <edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>\n"
        "  </match>\n</fontconfig>\n");
    config.write(text.toUtf8());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    QString why;
    if (!folder.isValid() || !writeFontConfiguration(folder.path(), why)) {
        std::cerr << "cannot set up the fixed fonts: " << (why.isEmpty() ? "no temporary folder" : why.toStdString())
                  << "\n";
        return 1;
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(folder.path() + QStringLiteral("/fonts.conf")));
    // Pictures are drawn at one pixel per design pixel, whatever the environment asks for.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME"})
        qunsetenv(name);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return thwonk::testing::runWidgetTests(argc, argv);
}
