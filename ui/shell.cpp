#include "ui/shell.h"

#include <utility>

#include "toolkit/application.h"
#include "toolkit/gauge.h"
#include "toolkit/lamp.h"

namespace {
Shell g_shell;
}

const Shell& shell() {
    return g_shell;
}

void setShell(const Shell& filledIn) {
    g_shell = filledIn;
}

void resetShell() {
    g_shell = Shell{};
}

const ShellSettings& shellSettings() {
    return g_shell.settings;
}

void setLamp(LampState state) {
    if (g_shell.parts.lamp != nullptr)
        g_shell.parts.lamp->setState(static_cast<tk::Lamp::State>(state));
}

LampState lampState() {
    return g_shell.parts.lamp != nullptr ? static_cast<LampState>(g_shell.parts.lamp->state())
                                         : LampState::Ok;
}

void showProgress(std::uint32_t percent) {
    if (g_shell.parts.gauge != nullptr) {
        // Far beyond the gauge's range it still shows full, without wrapping to negative.
        constexpr std::uint32_t kMostShown = 1000000;
        g_shell.parts.gauge->setValue(
            static_cast<int>(percent < kMostShown ? percent : kMostShown));
    }
}

void postDeferredAction(std::function<void()> action) {
    // Without an application there is no input loop to run it: nothing is posted.
    if (g_shell.application != nullptr)
        g_shell.application->post(std::move(action));
}
