// What a window's handler raises ends at its window procedure: the system's
// frames in between cannot be unwound through (with DWARF unwinding the process
// would end). The exception goes to the application's error handling, and the
// window and the program carry on.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/Application.h"
#include "win/Form.h"

namespace kelp {
namespace {

// A form that raises, when told to, from its paint.
class RaisingForm : public TForm {
public:
    RaisingForm() : TForm(Layout(), nullptr) {}
    std::function<void()> OnPaint;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_PAINT && OnPaint) OnPaint();
        return TForm::WndProc(msg, wp, lp);
    }

private:
    static FormSpec Layout() {
        FormSpec form;
        form.ClassName = "KelpRaisingForm";
        form.Caption = "Raising";
        form.ClientWidth = 240;
        form.ClientHeight = 120;
        return form;
    }
};

class WindowProcedure : public testing::Test {
protected:
    // One form for the whole program: the first form made is the application's main one.
    static RaisingForm& Form() {
        static RaisingForm form;
        return form;
    }
    void SetUp() override {
        Application.OnException = [this](const std::exception& e) { reports_.push_back(e.what()); };
    }
    void TearDown() override {
        Application.OnException = nullptr;
        Form().OnCloseQuery = nullptr;
        Form().OnPaint = nullptr;
    }
    std::vector<std::string> reports_;
};

TEST_F(WindowProcedure, WhatAHandlerRaisesIsReportedAndTheWindowStays) {
    const struct {
        const char* what;
        std::function<void()> raise;
        const char* reported;
    } cases[] = {
        {"our own exception", [] { throw Exception("Cannot create file C:\\x"); }, "Cannot create file C:\\x"},
        {"a standard one", [] { throw std::runtime_error("vector too long"); }, "vector too long"},
        {"one that is no std::exception", [] { throw 42; }, "Unknown error"},
    };
    for (const auto& c : cases) {
        reports_.clear();
        Form().OnCloseQuery = [&](bool&) { c.raise(); };
        Form().Close();  // WM_CLOSE through the system's SendMessage
        EXPECT_EQ(reports_, std::vector<std::string>{c.reported}) << c.what;
        EXPECT_TRUE(::IsWindow(Form().Handle())) << c.what << ": a failed close query closes nothing";
        EXPECT_FALSE(Application.Terminated()) << c.what;
    }
}

TEST_F(WindowProcedure, FailedPaintIsNotAskedForAgainAndAgain) {
    Form().Show();
    Application.ProcessMessages();
    Form().OnPaint = [] { throw Exception("No brush"); };
    ::InvalidateRect(Form().Handle(), nullptr, TRUE);
    for (int pass = 0; pass < 3; ++pass) {
        ::UpdateWindow(Form().Handle());
        Application.ProcessMessages();
    }
    EXPECT_EQ(reports_, std::vector<std::string>{"No brush"}) << "one failed paint, one report";
    EXPECT_FALSE(::GetUpdateRect(Form().Handle(), nullptr, FALSE)) << "the area is no longer waiting for a paint";
    Form().OnPaint = nullptr;
    Form().Hide();
}

}  // namespace
}  // namespace kelp
