// Loading, showing, hiding and unloading screens, and running their handlers.
#include "app/program.h"

#include <QCoreApplication>

#include <exception>

namespace thwonk {

Program::Program(const Platform& platform, const QStringList& musicPlaces, Factory factory)
    : platform_(platform), factory_(std::move(factory)), music_(platform.audio, musicPlaces)
{
}

Program::~Program()
{
    for (auto& [id, screen] : screens_)
        delete screen.data();
}

void Program::start()
{
    run(nullptr, [this] { show(ScreenId::splash); });
}

Screen& Program::load(ScreenId id)
{
    if (Screen* screen = loaded(id))
        return *screen;
    Screen* screen = factory_(*this, id);
    screens_[id] = screen;
    screen->startTimers();
    screen->Load();
    return *screen;
}

Screen* Program::loaded(ScreenId id) const
{
    const auto found = screens_.find(id);
    if (found == screens_.end() || !found->second || !found->second->isLoaded())
        return nullptr;
    return found->second.data();
}

void Program::show(ScreenId id)
{
    Screen& screen = load(id);
    if (screen.kind() == WindowKind::maximised)
        screen.showMaximized();
    else
        screen.show();
    screen.raise();
    screen.activateWindow();
    // Activation follows from the program showing the screen, once per show; a switch to
    // another program and back does not run it again.
    screen.Activate();
}

void Program::hide(Screen& screen) { screen.hide(); }

void Program::unload(Screen& screen)
{
    screen.hide();
    screen.stopTimers();
    screen.loaded_ = false;
    screens_.erase(screen.id());
    // A handler of this screen may still be on the stack: the window goes once it returns.
    screen.deleteLater();
}

void Program::end(int status)
{
    ending_ = true;
    platform_.ending.endNow(status);
}

void Program::run(Screen* owner, const std::function<void()>& handler)
{
    if (ending_ || holding_ || (owner && !owner->isLoaded()))
        return;
    try {
        handler();
    } catch (const std::exception& failure) {
        fail(QString::fromStdString(failure.what()));
    } catch (...) {
        fail(QStringLiteral("An unexpected failure stopped Thwonk."));
    }
}

void Program::fail(const QString& message)
{
    // No handler runs while the message is up, nor after it.
    ending_ = true;
    platform_.ending.stopAfterMessage(message);
}

void Program::pause(int ms)
{
    holding_ = true;
    try {
        platform_.sleeper.sleep(ms);
    } catch (...) {
        holding_ = false;
        throw;
    }
    holding_ = false;
}

float Program::draw()
{
    platform_.random.reseed(platform_.clock.microsecondsSinceMidnight());
    return platform_.random.next();
}

const QPixmap& Program::designPicture(const QString& name)
{
    auto found = designPictures_.find(name);
    if (found == designPictures_.end())
        found = designPictures_.emplace(name, decodePicture(name)).first;
    return found->second;
}

} // namespace thwonk
