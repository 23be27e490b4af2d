// The register monitor window "Kasse-Monitor": shows the core's log (UFuncMon), saves it to
// a text file and clears it. It needs the program's core while it exists.
#pragma once

#include <cstddef>
#include <string>

#include "gui/Forms.h"

class TRichEdit;
class TMenuItem;
class TSaveDialog;
class TTimer;

class TFunkMonForm : public TForm {
    GUI_CLASS(TFunkMonForm, TForm)
    explicit TFunkMonForm(TComponent* owner);
    ~TFunkMonForm() override;
    // The log stops telling the window before the window goes.
    void BeforeDestruction() override;

    TRichEdit* Mon = nullptr;
    TMenuItem* Save1 = nullptr;
    TMenuItem* Clear1 = nullptr;
    TSaveDialog* LogSave = nullptr;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Save1Click(TObject* Sender);
    void Clear1Click(TObject* Sender);
    // Saves the log under a name (what "Speichern" does once the dialog is confirmed).
    void SaveLog(const std::string& fileName);

    // Called when the window is closed, so the main window can untick its switch.
    TNotifyEvent OnMonitorClosed;

    // The most bytes of the log that the window shows (the newest, from a line start, once the
    // log is longer); no limit but in the 32-bit build under Wine. Tests may lower it.
    static std::size_t ShownLimit;

protected:
    const TFormBindings& Bindings() const override;

private:
    void StopListening();
    // The window shows the log's bytes from windowStart_ up to shownBytes_ and takes what the log
    // has beyond them as one append at its end. While it is hidden it is not edited (an edit of a
    // hidden rich edit still costs milliseconds); it takes the rest when it is shown or anything
    // reads it. A shown window holds the parts of a mass run the same way (each edit costs a rich
    // edit's layout) until it paints, anything reads or changes it, its timer comes or the run
    // ends. A clear, and the newest part of a log that grew too long, take a new window.
    void ShowHeld();
    bool listening_ = false;
    std::size_t windowStart_ = 0;
    std::size_t shownBytes_ = 0;
    bool held_ = false;      // the log has changed since the window last took it
    bool heldClear_ = false; // and was cleared meanwhile: the window's text goes first
    int inMessage_ = 0;      // messages of the window being handled
    TTimer* holdTimer_ = nullptr;
};

extern TFunkMonForm* FunkMonForm;
