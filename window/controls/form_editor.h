#pragma once

#include "window/controls/input_field.h"
#include "window/keyboard/keys.h"

// Lets the user fill in a form that has at least one field. The cursor is always on an input position, and
// leaves a field only when that is valid.
class FormEditor {
public:
    explicit FormEditor(InputForm& form) : Form(form) {}

    // True when the form was accepted and the callers' buffers are filled.
    bool Run();

private:
    InputField& Field() { return Form.Fields[Current]; }
    bool OnLastField() const { return Current + 1 == Form.Fields.size(); }
    size_t NextField() const { return (Current + 1) % Form.Fields.size(); }
    size_t PreviousField() const { return (Current + Form.Fields.size() - 1) % Form.Fields.size(); }

    bool Accept();
    void Abandon();
    void FinishNumber();

    // These return whether the key was theirs.
    bool ObeyMove(KeyCode key);
    bool ObeyEdit(KeyCode key);
    void Type(char typed);

    void Enter(size_t field);
    bool Leave();
    bool GoTo(size_t field);
    void TabTo(size_t field);
    void MakeFresh();
    void StepForward();
    bool StepBack();
    void MoveByRow(int direction);
    void WordLeft();
    void WordRight();

    void Redraw(size_t from = 0) { Field().DrawFrom(from, Form.EditAttribute); }
    void Delete(size_t count);
    void EraseBackTo(size_t position);
    void Backspace();
    void BlankToEnd();
    void PassDecimalPoint();

    InputForm& Form;
    size_t Current = 0;
    size_t Cursor = 0;
    bool Inserting = true;
    bool Fresh = false; // the field has just been entered, and typing would replace its text
};
