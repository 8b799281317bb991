#pragma once

// The program's five windows and the steps that move the user between them,
// stated without any window toolkit: a front end makes the windows in this
// order and, for each event, takes its steps in order.

#include <array>
#include <cstddef>
#include <span>

namespace kelto::layout::flow {

inline constexpr char ProgramTitle[] = "Kelto Application Generator";

// The five windows, in the order they are made at start-up (hidden); the
// first is the main window, whose closing ends the program. They are
// destroyed newest first.
enum class Window { App_Form, Main_Form, Options_Form, Save_Form, Info_Form };

struct WindowRow {
    Window window;
    const char *instance;
    const char *className;
    const char *unit;
};
inline constexpr auto Windows = std::to_array<WindowRow>({
    {Window::App_Form, "App_Form", "TApp_Form", "splash"},
    {Window::Main_Form, "Main_Form", "TMain_Form", "St_form"},
    {Window::Options_Form, "Options_Form", "TOptions_Form", "Options"},
    {Window::Save_Form, "Save_Form", "TSave_Form", "Save_for"},
    {Window::Info_Form, "Info_Form", "TInfo_Form", "Info_for"},
});
inline constexpr std::size_t WindowCount = Windows.size();

enum class Event {
    SplashClicked,         // the splash picture
    OptionsRequested,      // the applicant form's "&Options"
    OptionsConfirmed,      // the Options dialog's OK, after the commit
    CloseRequested,        // the applicant form's "Close Mivrel"
    ApplicationSaved,      // "&Save", once the file is written
    ApplicationIncomplete, // "&Save", while a field is empty
    LeaveWithoutSaving,    // "&Dont Save", or Escape in the Save dialog
    ReturnToForm,          // "&Return to App"
    NoticeAcknowledged,    // the fill-in notice's OK
};

enum class Action {
    Show,     // visible, active and on top, without waiting for it; centred the first time
    Hide,     // hidden, everything in it kept
    Close,    // as Hide; on App_Form: the program ends
    Disable,  // takes no mouse or keyboard input, stays visible, its controls not greyed
    Enable,   // takes input again
    Focus,    // active, with the keyboard in its last focused control (the first in tab order at first)
    Activate, // active again as the program's only usable window, its last focused control with the keyboard
};

struct Step {
    Action action;
    Window window;
};

struct Transition {
    Event event;
    std::array<Step, 3> steps;
    std::size_t count;

    constexpr std::span<const Step> Steps() const { return {steps.data(), count}; }
};

inline constexpr auto Transitions = std::to_array<Transition>({
    {Event::SplashClicked, {{{Action::Show, Window::Main_Form}, {Action::Hide, Window::App_Form}}}, 2},
    {Event::OptionsRequested, {{{Action::Disable, Window::Main_Form}, {Action::Show, Window::Options_Form}}}, 2},
    {Event::OptionsConfirmed,
     {{{Action::Close, Window::Options_Form}, {Action::Enable, Window::Main_Form}, {Action::Focus, Window::Main_Form}}},
     3},
    {Event::CloseRequested, {{{Action::Disable, Window::Main_Form}, {Action::Show, Window::Save_Form}}}, 2},
    {Event::ApplicationSaved, {{{Action::Close, Window::App_Form}}}, 1},
    {Event::ApplicationIncomplete, {{{Action::Close, Window::Save_Form}, {Action::Show, Window::Info_Form}}}, 2},
    {Event::LeaveWithoutSaving, {{{Action::Close, Window::App_Form}}}, 1},
    {Event::ReturnToForm,
     {{{Action::Close, Window::Save_Form}, {Action::Enable, Window::Main_Form}, {Action::Activate, Window::Main_Form}}},
     3},
    {Event::NoticeAcknowledged,
     {{{Action::Close, Window::Info_Form}, {Action::Enable, Window::Main_Form}, {Action::Activate, Window::Main_Form}}},
     3},
});

// The steps of an event, in order.
constexpr std::span<const Step> Steps(Event event)
{
    for (const Transition &transition : Transitions)
        if (transition.event == event)
            return transition.Steps();
    return {};
}

// Where a window goes the first time it is shown: its outer edge at half
// the difference between the screen's size and its own outer size, rounded
// down, and at 0 where the window is larger than the screen.
constexpr int CentredEdge(int screen, int window)
{
    const int difference = screen - window;
    return difference <= 0 ? 0 : difference / 2;
}

} // namespace kelto::layout::flow
