// The rows of the 2D drawing classes: the four global rows every class of
// capability 0x100 carries, and each class's own rows in table order.
#include "engine/abi/plugin_api.h"
#include "plugins/pq3d/drawing2d.h"
#include "plugins/pq3d/rows.h"

namespace pq3d::rows {
namespace {

using pq::AdaptHandler;
namespace d = pq3d::drawing;

// Goes in the third field of the four global rows; the class tables below leave that field at 0.
constexpr uint32_t kDrawingRequired = 0x100;

// The two Color.Select rows differ in argument string and handler: "nnn" takes three channels,
// each clamped, so 300, -4, 128 gives 0xFF0080, while "n" takes one packed colour.
const InstructionDef kGlobalRows[] = {
    {"Color.Select", 0, kDrawingRequired, 0, "nnn", kStatement, kNoResult, AdaptHandler<d::ColorSelect>},
    {"Color.Select", 0, kDrawingRequired, 0, "n", kStatement, kNoResult, AdaptHandler<d::ColorSelectPacked>},
    {"Alpha.Mode.Select", 0, kDrawingRequired, 0, "n", kStatement, kNoResult, AdaptHandler<d::AlphaModeSelect>},
    {"Alpha.Level.Select", 0, kDrawingRequired, 0, "n", kStatement, kNoResult, AdaptHandler<d::AlphaLevelSelect>},
};

// Color.Get has two forms. With "nn" it is a function returning the packed pixel, or 0 off the
// layer; with "nnNNN" it is a statement whose handler writes the last three arguments and leaves
// them unchanged off the layer. A row's string has to fit its handler's parameters.
const InstructionDef kPixelRows[] = {
    {"Display", 0, 0, 0, "nn", kStatement, kNoResult, AdaptHandler<d::PixelDisplay>},
    {"Clear", 0, 0, 0, "nn", kStatement, kNoResult, AdaptHandler<d::PixelClear>},
    {"Color.Get", 0, 0, 0, "nn", kFunction, kNumber, AdaptHandler<d::PixelColorGet>},
    {"Color.Get", 0, 0, 0, "nnNNN", kStatement, kNoResult, AdaptHandler<d::PixelColorGetChannels>},
    {"Color.Red.Get", 0, 0, 0, "nn", kFunction, kNumber, AdaptHandler<d::PixelColorRedGet>},
    {"Color.Green.Get", 0, 0, 0, "nn", kFunction, kNumber, AdaptHandler<d::PixelColorGreenGet>},
    {"Color.Blue.Get", 0, 0, 0, "nn", kFunction, kNumber, AdaptHandler<d::PixelColorBlueGet>},
    {"Thickness.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::ThicknessSelect>},
};

// There is no Thickness.Select here, yet TriangleDraw reads the shared thickness and draws an
// outline only at 1, so a value selected through another class matters. The empty argument string
// picks the Fill.Select form that takes no mode.
const InstructionDef kTriangleRows[] = {
    {"Display", 0, 0, 0, "nnnnnn", kStatement, kNoResult, AdaptHandler<d::TriangleDisplay>},
    {"Clear", 0, 0, 0, "nnnnnn", kStatement, kNoResult, AdaptHandler<d::TriangleClear>},
    {"Antialias.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::AntialiasSelect>},
    {"Fill.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::FillSelect>},
    {"Fill.Select", 0, 0, 0, "", kStatement, kNoResult, AdaptHandler<d::FillSelectFilled>},
};

const InstructionDef kLineRows[] = {
    {"Display", 0, 0, 0, "nnnn", kStatement, kNoResult, AdaptHandler<d::LineDisplay>},
    {"Clear", 0, 0, 0, "nnnn", kStatement, kNoResult, AdaptHandler<d::LineClear>},
    {"Antialias.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::AntialiasSelect>},
    {"Thickness.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::ThicknessSelect>},
};

// There is no Antialias.Select here, yet displayed box outlines use the flag last set through
// another class.
const InstructionDef kBoxRows[] = {
    {"Display", 0, 0, 0, "nnnn", kStatement, kNoResult, AdaptHandler<d::BoxDisplay>},
    {"Clear", 0, 0, 0, "nnnn", kStatement, kNoResult, AdaptHandler<d::BoxClear>},
    {"Thickness.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::ThicknessSelect>},
    {"Fill.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::FillSelect>},
    {"Fill.Select", 0, 0, 0, "", kStatement, kNoResult, AdaptHandler<d::FillSelectFilled>},
};

const InstructionDef kCircleRows[] = {
    {"Display", 0, 0, 0, "nnf", kStatement, kNoResult, AdaptHandler<d::CircleDisplay>},
    {"Clear", 0, 0, 0, "nnf", kStatement, kNoResult, AdaptHandler<d::CircleClear>},
    {"Antialias.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::AntialiasSelect>},
    {"Fill.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::FillSelect>},
    {"Fill.Select", 0, 0, 0, "", kStatement, kNoResult, AdaptHandler<d::FillSelectFilled>},
};

// The seven numbers are centre x and y, radius, start and end angle in degrees, segment count and
// closed flag.
const InstructionDef kArcRows[] = {
    {"Display", 0, 0, 0, "nnnnnnn", kStatement, kNoResult, AdaptHandler<d::ArcDisplay>},
    {"Clear", 0, 0, 0, "nnnnnnn", kStatement, kNoResult, AdaptHandler<d::ArcClear>},
    {"Antialias.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::AntialiasSelect>},
    {"Fill.Select", 0, 0, 0, "n", kStatement, kNoResult, AdaptHandler<d::FillSelect>},
    {"Fill.Select", 0, 0, 0, "", kStatement, kNoResult, AdaptHandler<d::FillSelectFilled>},
};

}  // namespace

// Each object takes its whole array, so a row added above needs no count changed here.
const Rows kDrawingGlobal{kGlobalRows};
const Rows kPixel{kPixelRows};
const Rows kTriangle{kTriangleRows};
const Rows kLine{kLineRows};
const Rows kBox{kBoxRows};
const Rows kCircle{kCircleRows};
const Rows kArc{kArcRows};

}  // namespace pq3d::rows
