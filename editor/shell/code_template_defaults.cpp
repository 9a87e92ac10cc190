// The editor's built-in code templates: see code_template_defaults.h.
#include "editor/shell/code_template_defaults.h"

#include "ui/textedit/code_templates.h"

namespace shell {
namespace {

// clang-format off
constexpr DefaultTemplate kTemplates[] = {
    // The example every list of these templates starts from.
    {"abs", "absolute value", "abs (|)"},

    // Statements and blocks.
    {"if", "if block", "if(|%value == 0)\r\n\t\r\nendif()"},
    {"ife", "if else block", "if(|%value == 0)\r\n\t\r\nelse()\r\n\t\r\nendif()"},
    {"ifs", "if on a text", "if(|$text == \"\")\r\n\t\r\nendif()"},
    {"ifand", "if on two conditions", "if(|%first == 1 AND %second == 1)\r\n\t\r\nendif()"},
    {"ifor", "if on either condition", "if(|%first == 1 OR %second == 1)\r\n\t\r\nendif()"},
    {"repeat", "repeat until loop", "repeat()\r\n\t|\r\nuntil(%done)"},
    {"for", "for next loop", "for(|%i = 1 TO 10)\r\n\t\r\nnext()"},
    {"fors", "for loop with a step", "for(|%i = 10 TO 1 STEP -1)\r\n\t\r\nnext()"},
    {"forf", "for loop over a float", "for(|!x = 0.0 TO 1.0 STEP 0.1)\r\n\t\r\nnext()"},
    {"switch", "switch block", "switch(|%value)\r\ncase(1)\r\n\t\r\ncase(2, 3)\r\n\t\r\ncaseelse()\r\n\t\r\nendswitch()"},
    {"do", "endless do loop", "do()\r\n\t|\r\nloop()"},
    {"dotimes", "do loop run n times", "do()\r\n\t|\r\nloop(5)"},
    {"while", "do loop left by a test", "do()\r\n\tif(|%done)\r\n\t\tbreak()\r\n\tendif()\r\n\t\r\nloop()"},
    {"break", "leave the loop", "break()"},
    {"func", "function returning a number", "function |Name(%value) : numeric\r\n\treturn(%value)\r\nendfunction"},
    {"funcf", "function returning a float", "function |Name(!value) : float\r\n\treturn(!value)\r\nendfunction"},
    {"funcs", "function returning a text", "function |Name($text) : string\r\n\treturn($text)\r\nendfunction"},
    {"proc", "procedure", "procedure |Name()\r\n\t\r\nendprocedure"},
    {"pfunc", "private function", "privatefunction |Name(%value) : numeric\r\n\treturn(%value)\r\nendfunction"},
    {"pproc", "private procedure", "privateprocedure |Name()\r\n\t\r\nendprocedure"},
    {"ret", "return a value", "return(|%value)"},
    {"retv", "return without a value", "return()"},
    {"local", "local variables", "local(|%count, $name)"},
    {"private", "private variables", "private(|%count)"},
    {"callback", "callback declaration", "callback(|OnEvent(%value))"},
    {"dim", "numeric array", "dim(|%table[10])"},
    {"dims", "text array", "dim(|$names[10])"},
    {"redim", "resize an array", "redim(|%table[20])"},
    {"origin", "first index of an array", "origin(|%table[0])"},
    {"out", "output block", "<<\r\n|\r\n>>"},
    {"output", "output block statement", "output()\r\n|\r\n>>"},
    {"define", "define a name", "#define |NAME 1"},
    {"comment", "comment block", "/*\r\n|\r\n*/"},
    {"inc", "add one", "|%count += 1"},
    {"dec", "take one away", "|%count -= 1"},
    {"append", "append to a text", "|$text += $more"},

    // number
    {"random", "random number", "number.random.get(|%low, %high)"},
    {"convert", "text to float", "number.convert(|$text)"},
    {"cos", "cosine", "number.cos.get(|!angle)"},
    {"sin", "sine", "number.sin.get(|!angle)"},
    {"tan", "tangent", "number.tan.get(|!angle)"},
    {"acos", "arc cosine", "number.acos.get(|!value)"},
    {"asin", "arc sine", "number.asin.get(|!value)"},
    {"atan", "arc tangent", "number.atan.get(|!value)"},
    {"atan2", "arc tangent of y and x", "number.atan2.get(|!y, !x)"},
    {"sqrt", "square root", "number.sqrt.get(|!value)"},
    {"ceil", "round up", "number.ceil.get(|!value)"},
    {"floor", "round down", "number.floor.get(|!value)"},
    {"pow", "power", "number.pow.get(|!base, !exponent)"},
    {"fabs", "absolute value of a float", "number.abs.get(|!value)"},
    {"exp", "exponential", "number.exp.get(|!value)"},
    {"digits", "text to number", "number.digit.convert(|$text)"},
    {"rgb", "colour from red, green and blue", "number.color.convert(|%red, %green, %blue)"},

    // keyboard
    {"kwait", "wait for a key", "keyboard.wait()"},
    {"kwaitkey", "wait for one key", "keyboard.wait(|%key)"},
    {"kstate", "state of a key", "keyboard.state.get(|%key)"},
    {"kpress", "wait until a key is pressed", "keyboard.press.wait(|%key)"},
    {"krelease", "wait until a key is released", "keyboard.release.wait(|%key)"},
    {"kget", "last key", "keyboard.get()"},
    {"kflags", "keyboard flags", "keyboard.flags.get()"},

    // script
    {"stop", "stop the script", "script.stop()"},
    {"stopcode", "stop the script with a code", "script.stop(|%code)"},
    {"run", "run another script", "script.run(|$path)"},
    {"runargs", "run another script with arguments", "script.run(|$path, $arguments)"},
    {"cmdline", "command line", "script.commandline.get()"},
    {"call", "call another script", "script.call(|$path)"},
    {"callargs", "call another script with arguments", "script.call(|$path, $arguments)"},

    // terminal
    {"tname", "terminal name", "terminal.name.get()"},
    {"tcpu", "processor name", "terminal.processor.name.get()"},
    {"cfgsetn", "store a configuration number", "terminal.configuration.variable.long.set(|$section, $key, %value)"},
    {"cfgsets", "store a configuration text", "terminal.configuration.variable.string.set(|$section, $key, $value)"},
    {"cfggetn", "read a configuration number", "terminal.configuration.variable.long.get(|$section, $key)"},
    {"cfggets", "read a configuration text", "terminal.configuration.variable.string.get(|$section, $key)"},

    // time
    {"twait", "wait for the next frame", "time.wait()"},
    {"twaitsec", "wait for seconds", "time.wait(|!seconds)"},
    {"tget", "seconds since the start", "time.get()"},
    {"year", "current year", "time.year.get()"},
    {"month", "current month", "time.month.get()"},
    {"day", "current day", "time.day.get()"},
    {"hour", "current hour", "time.hour.get()"},
    {"minute", "current minute", "time.minute.get()"},
    {"second", "current second", "time.second.get()"},
    {"zone", "time zone", "time.zone.get()"},

    // orbelin
    {"version", "engine version", "orbelin.version.get()"},
    {"viewerver", "viewer version", "orbelin.viewer.version.get()"},

    // The 3D plug-in: Scene, Camera, Light, Material, Viewport, Mesh.
    {"scenenew", "create a scene", "@scene = Scene.Create()"},
    {"sceneload", "load a scene", "@scene = Scene.Load(|$path)"},
    {"scenedisp", "display a scene", "Scene.Display(|@scene)"},
    {"scenehide", "hide a scene", "Scene.Hide(|@scene, %hidden)"},
    {"scenekill", "delete a scene", "Scene.Kill(|@scene)"},
    {"scenecam", "set the scene camera", "Scene.Camera.Set(|@scene, @camera)"},
    {"scenemesh", "add a mesh to a scene", "Scene.Mesh.Assign(|@scene, @mesh)"},
    {"scenelight", "add a light to a scene", "Scene.Light.Assign(|@scene, @light)"},
    {"scenefind", "mesh of a scene by name", "Scene.Mesh.Get(|@scene, $name)"},
    {"scenepick", "mesh under the mouse", "Scene.Mesh.Pick(|@scene)"},
    {"camnew", "create a camera", "@camera = Camera.Create(|!x, !y, !z, !targetX, !targetY, !targetZ)"},
    {"camkill", "delete a camera", "Camera.Kill(|@camera)"},
    {"campos", "place a camera", "Camera.Position.Set(|@camera, !x, !y, !z)"},
    {"camtarget", "aim a camera", "Camera.Target.Position.Set(|@camera, !x, !y, !z)"},
    {"camfov", "camera field of view", "Camera.Fov.Set(|@camera, !degrees)"},
    {"camorbit", "orbit a camera", "Camera.Orbit.Move(|@camera, !horizontal, !vertical)"},
    {"camzoom", "zoom a camera", "Camera.Zoom.Move(|@camera, !distance)"},
    {"campan", "pan a camera", "Camera.Pan.Move(|@camera, !x, !y, !z)"},
    {"omni", "create a point light", "@light = Light.Omni.Create(|!x, !y, !z)"},
    {"spot", "create a directed light", "@light = Light.Direct.Create(|!x, !y, !z, !targetX, !targetY, !targetZ)"},
    {"lightkill", "delete a light", "Light.Kill(|@light)"},
    {"lightcolor", "light colour", "Light.Color.Set(|@light, !red, !green, !blue)"},
    {"lightpower", "light intensity", "Light.Intensity.Set(|@light, !intensity)"},
    {"lightpos", "place a light", "Light.Position.Set(|@light, !x, !y, !z)"},
    {"matnew", "create a material", "@material = Material.Create()"},
    {"matkill", "delete a material", "Material.Kill(|@material)"},
    {"matcolor", "material colour", "Material.Color.Set(|@material, %kind, !red, !green, !blue)"},
    {"mattex", "material texture", "Material.Texture.Set(|@material, %layer, @picture)"},
    {"matalpha", "material transparency", "Material.Alpha.Level.Set(|@material, %level)"},
    {"viewnew", "create a viewport", "@viewport = Viewport.Create(|%width, %height)"},
    {"viewdisp", "display a viewport", "Viewport.Display(|@viewport, %x, %y)"},
    {"viewclear", "clear a viewport", "Viewport.Clear(|@viewport)"},
    {"viewcam", "viewport camera", "Viewport.Camera.Set(|@viewport, @camera)"},
    {"viewback", "viewport background", "Viewport.BackColor.Set(|@viewport, %red, %green, %blue)"},
    {"viewkill", "delete a viewport", "Viewport.Kill(|@viewport)"},
    {"meshload", "load a mesh", "@mesh = Mesh.Load(|$path)"},
    {"cube", "create a cube", "@mesh = Mesh.Cube.Create(|!size)"},
    {"sphere", "create a sphere", "@mesh = Mesh.Sphere.Create(|!radius, %rings, %segments)"},
    {"cylinder", "create a cylinder", "@mesh = Mesh.Cylinder.Create(|!radius1, !radius2, !height, %segments)"},
    {"torus", "create a torus", "@mesh = Mesh.Torus.Create(|!radius, !tubeRadius, %rings, %segments)"},
    {"grid", "create a grid", "@mesh = Mesh.Grid.Create(|!size, %columns, %rows)"},
    {"quad", "create a square", "@mesh = Mesh.Quad.Create(|!size)"},
    {"meshdisp", "display a mesh", "Mesh.Display(|@mesh)"},
    {"meshkill", "delete a mesh", "Mesh.Kill(|@mesh)"},
    {"meshpos", "place a mesh", "Mesh.Position.Set(|@mesh, !x, !y, !z)"},
    {"meshrot", "turn a mesh", "Mesh.Rotation.Set(|@mesh, !pitch, !yaw, !roll)"},
    {"meshmat", "mesh material", "Mesh.Material.Set(|@mesh, @material, %face)"},
    {"meshtex", "mesh texture", "Mesh.Texture.Set(|@mesh, @picture)"},
    {"meshhide", "hide a mesh", "Mesh.Hide(|@mesh, %hidden)"},

    // The 3D plug-in's 2D drawing classes.
    {"pixel", "draw a pixel", "Pixel.Display(|%x, %y)"},
    {"line", "draw a line", "Line.Display(|%x1, %y1, %x2, %y2)"},
    {"box", "draw a box", "Box.Display(|%left, %top, %right, %bottom)"},
    {"circle", "draw a circle", "Circle.Display(|%x, %y, !radius)"},
    {"triangle", "draw a triangle", "Triangle.Display(|%x1, %y1, %x2, %y2, %x3, %y3)"},
    {"arc", "draw an arc", "Arc.Display(|%x, %y, %radius, %startDegrees, %endDegrees, %segments, %closed)"},
    {"drawcolor", "drawing colour", "Line.Color.Select(|%red, %green, %blue)"},
    {"boxfill", "fill boxes", "Box.Fill.Select(|%filled)"},
    {"thickness", "line thickness", "Line.Thickness.Select(|%pixels)"},
};
// clang-format on

}  // namespace

// The span looks straight into kTemplates, not into a copy. The array and the literals behind its
// string views have static storage, so a caller may keep the span or any entry for the whole run.
// The entries come in the order written above, with "abs" first. A new entry shows up here and in
// DefaultCodeTemplates without further code, but the tests hold the list to 144 entries and to
// "abs" in front, so they must change along with it.
std::span<const DefaultTemplate> DefaultTemplateTable() { return kTemplates; }

// Goes through a TemplateStore instead of building the lines here, so the header form and the
// splitting of bodies are the same ones that Load reads back. The entry "if" becomes four lines:
// the header "[if | if block]", then "if(|%value == 0)", a line holding one tab, and "endif()".
// The bar in the header parts name from description, while the one in the body marks the caret.
std::vector<std::string> DefaultCodeTemplates() {
    textedit::TemplateStore store;
    // The entries must keep some rules for the list to work. Names consist of word characters and
    // differ even when case is ignored, because expansion looks up the word before the caret and
    // takes the first match: a later "IF" would never expand. A body has one caret mark at most
    // and may have none, as "break()" does. Apart from "abs", each body must also compile once its
    // mark is taken out.
    for (const DefaultTemplate& t : kTemplates) {
        // The three fields are matched by position and are all strings, so swapping two of them
        // would still compile and only show in the finished list. Each view is copied into a
        // string of the store's own. The body goes in as one piece with its CR LF pairs and tabs,
        // and is cut into lines only when the store saves. Adding in table order gives the lines
        // the same order.
        store.Add({std::string(t.name), std::string(t.description), std::string(t.body)});
    }
    // The store is local and the lines are returned by value, so the caller owns them and may edit
    // them without touching the table. Every call builds the list anew, which makes the result the
    // same each time. Loading these lines into another store gives back every template in its
    // place, with name, description and body unchanged.
    return store.SaveLines();
}

}  // namespace shell
