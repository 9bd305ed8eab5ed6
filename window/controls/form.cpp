#include "window/controls/form_editor.h"
#include "window/output.h"
#include "window/string_helpers.h"

WinError winpbeg(TextAttribute fieldAttribute, TextAttribute editAttribute, int viewWidth)
{
    return OnActiveWindow([&](WindowRecord& window) {
        window.Forms.push_back(std::make_shared<InputForm>(InputForm{fieldAttribute, editAttribute, viewWidth}));
        return WinError::None;
    });
}

WinError winpdef(int row, int column, std::string& buffer, std::string_view format, FieldType type, FieldMode mode,
                 FieldValidator validate, int helpCategory)
{
    return OnActiveWindow([&](WindowRecord& window) {
        if (window.Forms.empty())
            return WinError::NoFormBegun;
        if (wgotoxy(row, column) != WinError::None)
            return WinError::Coordinates;
        const auto layout = Picture::Parse(format);
        if (!layout)
            return WinError::BadFormat;

        if (mode == FieldMode::Empty)
            buffer.clear();
        strsetsz(buffer, layout->Positions.size());

        InputForm& form = *window.Forms.back();
        form.Fields.push_back({row, column, &buffer, buffer, *layout, type, mode, std::move(validate), helpCategory});
        if (form.ViewWidth > 0)
            form.Fields.back().ViewWidth = std::min(form.ViewWidth, window.Interior().Width() - column);
        form.Fields.back().Normalise();
        form.Fields.back().Draw(form.FieldAttribute);
        return WinError::None;
    });
}

WinError winpread()
{
    return OnActiveWindow([](WindowRecord& window) {
        if (window.Forms.empty())
            return WinError::NoFormBegun;
        if (window.Forms.back()->Fields.empty())
            return WinError::NoFields;

        const std::shared_ptr<InputForm> form = window.Forms.back();
        window.Forms.pop_back();
        return FormEditor(*form).Run() ? WinError::None : WinError::Escape;
    });
}
