#include "window/controls/form_editor.h"

#include "window/keyboard/keyboard.h"
#include "window/string_helpers.h"

#include <cstdlib>
#include <utility>

bool FormEditor::Run()
{
    Enter(0);
    MakeFresh();
    for (;;) {
        Field().ShowCursor(Cursor, Form.EditAttribute);
        const KeyCode key = getxch();
        const bool fresh = std::exchange(Fresh, false);

        if (key == Key::Esc || key == Key::ScanEsc) {
            Abandon();
            return false;
        }
        const bool enter = key == Key::Enter || key == Key::ScanEnter;
        // In a fresh number the cursor stands on the last digit, which Enter must not cut off.
        if (enter && !fresh)
            FinishNumber();

        if (key == Key::CtrlEnter || (enter && OnLastField())) {
            if (Accept())
                return true;
        } else if (!ObeyMove(enter ? Key::Tab : key) && !ObeyEdit(key)) {
            if (fresh) {
                // The cursor stood behind the text, which may have scrolled the field's start out of view.
                Cursor = 0;
                Field().ShowCursor(Cursor, Form.EditAttribute);
                BlankToEnd();
            }
            Type(CharacterOf(key));
        }
    }
}

bool FormEditor::Accept()
{
    if (!Leave())
        return false;
    for (const InputField& field : Form.Fields)
        *field.Buffer = field.Text;
    return true;
}

void FormEditor::Abandon()
{
    for (InputField& field : Form.Fields) {
        field.Revert();
        field.Draw(Form.FieldAttribute);
    }
}

void FormEditor::FinishNumber()
{
    if (Field().Type == FieldType::Decimal && Cursor > 0)
        BlankToEnd();
}

bool FormEditor::ObeyMove(KeyCode key)
{
    switch (key) {
    case Key::Tab:
    case Key::ScanTab: TabTo(NextField()); break;
    case Key::ShiftTab: TabTo(PreviousField()); break;
    case Key::Up: MoveByRow(-1); break;
    case Key::Down: MoveByRow(+1); break;
    case Key::CtrlHome: GoTo(0); break;
    case Key::CtrlEnd:
        if (GoTo(Form.Fields.size() - 1))
            Cursor = Field().Last();
        break;
    case Key::Home: Cursor = 0; break;
    case Key::End: Cursor = Field().EndOfText(Cursor); break;
    case Key::Left: StepBack(); break;
    case Key::Right: StepForward(); break;
    case Key::CtrlLeft: WordLeft(); break;
    case Key::CtrlRight: WordRight(); break;
    default: return false;
    }
    return true;
}

bool FormEditor::ObeyEdit(KeyCode key)
{
    InputField& field = Field();
    switch (key) {
    case Key::Insert: Inserting = !Inserting; break;
    case Key::Delete: Delete(1); break;
    case Key::CtrlT: Delete(field.StartOfNextWord(Cursor) - Cursor); break;
    case Key::Backspace:
    case Key::Rubout:
    case Key::ScanBackspace: Backspace(); break;
    case Key::CtrlBackspace:
        if (Cursor == 0)
            Backspace();
        else
            EraseBackTo(field.SkipBack(field.StartOfWordBefore(Cursor), Over::Blanks));
        break;
    case Key::CtrlY:
        for (InputField& later : std::span(Form.Fields).subspan(Current + 1)) {
            later.Blank(0);
            later.Draw(Form.FieldAttribute);
        }
        [[fallthrough]];
    case Key::CtrlU: BlankToEnd(); break;
    case Key::CtrlR:
        field.Revert();
        Redraw();
        break;
    case Key::ScanFullStop:
    case Key::KeypadFullStop:
        if (field.Type != FieldType::Decimal)
            return false;
        PassDecimalPoint();
        break;
    default: return false;
    }
    return true;
}

void FormEditor::Type(char typed)
{
    InputField& field = Field();
    const auto character = field.Admit(Cursor, typed);
    if (!character)
        return;

    if (Inserting) {
        strshr(field.From(Cursor), 1);
        Redraw(Cursor);
    }
    field.Text[Cursor] = *character;
    field.DrawTyped(Cursor, Form.EditAttribute);

    const bool decimal = field.Type == FieldType::Decimal;
    if (Cursor < field.Last()) {
        if (++Cursor == field.Layout.IntegerLength && decimal)
            PassDecimalPoint();
    } else if (!OnLastField()) {
        TabTo(NextField());
    } else if (decimal) {
        Cursor = 0;
    }
}

void FormEditor::Enter(size_t field)
{
    Current = field;
    Cursor = 0;
    _winfo.HelpCategory = Field().HelpCategory;
    Field().Draw(Form.EditAttribute);
}

bool FormEditor::Leave()
{
    const auto error = Field().Check();
    if (error) {
        Cursor = *error;
        // Checking a number moves its digits.
        if (Field().Type == FieldType::Decimal)
            Redraw();
        return false;
    }
    Field().Draw(Form.FieldAttribute);
    Inserting = false;
    return true;
}

bool FormEditor::GoTo(size_t field)
{
    if (!Leave())
        return false;
    Enter(field);
    return true;
}

void FormEditor::TabTo(size_t field)
{
    if (GoTo(field))
        MakeFresh();
}

void FormEditor::MakeFresh()
{
    Fresh = Field().Mode == FieldMode::Replace;
    if (Fresh)
        Cursor = Field().EndOfText(Cursor);
}

void FormEditor::StepForward()
{
    if (Cursor < Field().Last())
        ++Cursor;
    else
        GoTo(NextField());
}

bool FormEditor::StepBack()
{
    if (Cursor > 0)
        --Cursor;
    else if (GoTo(PreviousField()))
        Cursor = Field().Last();
    else
        return false;
    return true;
}

void FormEditor::MoveByRow(int direction)
{
    const int row = Field().Row, column = Field().ColumnOf(Cursor);
    const auto distance = [&](size_t index) {
        const InputField& field = Form.Fields[index];
        return std::pair((field.Row - row) * direction, std::abs(field.Closest(column) - column));
    };

    size_t nearest = Current;
    for (size_t index = 0; index < Form.Fields.size(); ++index) {
        if (distance(index).first > 0 && (nearest == Current || distance(index) <= distance(nearest)))
            nearest = index;
    }
    if (GoTo(nearest))
        Cursor = Field().PositionAtOrAfter(column);
}

void FormEditor::WordLeft()
{
    if (Cursor > 0)
        Cursor = Field().StartOfWordBefore(Cursor);
    else if (StepBack())
        Cursor = Field().StartOfWordBefore(Cursor + 1);
}

void FormEditor::WordRight()
{
    const InputField& field = Field();
    if (Cursor == field.Last())
        StepForward();
    else
        Cursor = std::min(field.StartOfNextWord(Cursor), field.Last());
}

void FormEditor::Delete(size_t count)
{
    strshl(Field().From(Cursor), count);
    Redraw(Cursor);
}

void FormEditor::EraseBackTo(size_t position)
{
    const size_t end = std::exchange(Cursor, position);
    Field().Blank(position, end);
    Delete(Inserting ? end - position : 0);
}

void FormEditor::Backspace()
{
    if (Cursor > 0) {
        EraseBackTo(Cursor - 1);
    } else if (Current > 0 && StepBack()) {
        Cursor = Field().EndOfText(Cursor);
        Field().Blank(Cursor, Cursor + 1);
        Redraw(Cursor);
    }
}

void FormEditor::BlankToEnd()
{
    Field().Blank(Cursor);
    Redraw(Cursor);
}

void FormEditor::PassDecimalPoint()
{
    InputField& field = Field();
    const size_t fraction = field.Layout.IntegerLength;
    field.Blank(Cursor, fraction);
    field.NormaliseInteger();
    Redraw();
    if (Cursor <= fraction && fraction <= field.Last())
        Cursor = fraction;
    else
        GoTo(NextField());
}
