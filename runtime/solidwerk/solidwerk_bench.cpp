// Frames per second of a lit, textured sphere of 10,000 triangles at
// 640 x 480, drawn by our renderer and, in the same run, by Mesa's software
// rasteriser (llvmpipe, one thread, through a surfaceless EGL context and the
// fixed-function pipeline: one light, a modulated texture, back faces
// culled, depth test). Run it on one processor:
//   taskset -c 2 build/bench/bin/solidwerk_bench [seconds]
// Not a test: it prints, it does not judge.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "solidwerk/items.h"
#include "solidwerk/solidwerk.h"

namespace {

// Times two renderers on one scene and prints frames per second for each, with the share of the
// picture covered as a check that they drew alike. The sphere is built once; ToGl copies its
// geometry for GL, then Ours and Mesa each set up a scene, hand a per-frame lambda to
// FramesPerSecond and return its rate. Both start from the constants below and the same Checker
// texture, so a change to size, eye, light or field of view reaches both. Mesa returns -1 when it
// cannot get a context, and main then leaves out the ratio.
constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kRings = 51, kSegments = 100;  // 2 x 100 + 2 x 100 x 49 = 10,000 triangles
// With the eye 8 from the centre and a radius of 3, the surface lies at depths 5 to 11, well
// inside the near and far planes of 1 and 1000 used for GL. The outline is a circle of about 168
// pixels radius, so both coverage lines should read near 29%.
constexpr float kRadius = 3;
constexpr float kEye[3] = {0, 0, -8};
constexpr float kLight[3] = {-10, 10, -10};
constexpr float kFieldOfView = 60;

// Holds the texels together with the descriptor that points into them. A copy's info.pixels would
// still point at the first object's vector, so pass it by reference and keep it alive while a
// material uses it.
struct Checker {
    std::vector<uint32_t> texels = std::vector<uint32_t>(64 * 64);
    PqObjectInfo info{};
    Checker() {
        for (int y = 0; y < 64; ++y) {
            // Squares are 8 texels wide: (0, 0) gives 0 and the coloured square, (8, 0) gives 1
            // and white, (8, 8) gives 2 and colour again. The top byte stays 0.
            for (int x = 0; x < 64; ++x) texels[static_cast<size_t>(y * 64 + x)] = ((x / 8 + y / 8) % 2) != 0 ? 0xFFFFFF : 0xC03020;
        }
        info.pixels = texels.data();
        info.width = info.imageWidth = 64;
        info.height = info.imageHeight = 64;
        info.pitchBytes = 64 * 4;
        info.pixelKind = kPqPixels32;
    }
};

using Clock = std::chrono::steady_clock;

// Calls frame with 0, then 1, 2, 3 and so on, so the number can serve as an angle. The clock is
// read after each frame, and the last one may overrun: 300 frames ending at 3.01 s count as 300 /
// 3.01 = 99.7. Give it a time above zero, so that at least one frame is timed.
template <typename F>
double FramesPerSecond(double seconds, F frame) {
    frame(0);  // warm up
    int frames = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        frame(++frames);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return frames / elapsed;
}

// The share of the picture the last frame covered, to show both drew the
// same thing.
double Covered(const std::vector<uint32_t>& pixels) {
    size_t covered = 0;
    // The top byte is masked off because GL may read back an alpha there while our fill leaves 0.
    // The background must match both clears: 0x20 is 32, hence 32 / 255 in glClearColor.
    for (uint32_t p : pixels) covered += (p & 0xFFFFFF) != 0x202020 ? 1 : 0;
    return 100.0 * static_cast<double>(covered) / static_cast<double>(pixels.size());
}

double Ours(double seconds, SwMesh* sphere, const Checker& checker) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
    const float target[3] = {0, 0, 0};
    SwCamera* camera = CreateCamera(kEye, target, 0, kFieldOfView, 1);
    // The viewport keeps this pointer and draws straight into the vector, so pixels must neither
    // be resized nor go away before DeleteViewport.
    SwViewport* viewport = CreateViewport(pixels.data(), kWidth, kHeight, 0, 0);
    SetViewportCamera(viewport, camera);
    const float white[3] = {1, 1, 1};
    SwLight* light = CreateOmniLight(kLight, white, 1, 100, 250, static_cast<uint32_t>(kSwLightOmni));
    SetLightStatus(light, 1, 0, 0, 1);
    AssignLightToMesh(light, sphere);
    SetMeshViewport(sphere, viewport);
    SetMeshRenderMode(sphere, 0xF00000);  // depth test and write, lighting, texture slot 0
    SetMaterialTexture(GetMeshDefaultMaterial(sphere), 0, &checker.info, 1);
    const double fps = FramesPerSecond(seconds, [&](int frame) {
        std::fill(pixels.begin(), pixels.end(), 0x202020u);
        ClearViewportDepthBuffer(viewport, 0);
        SetMeshModelAngles(sphere, 0, static_cast<float>(frame), 0);
        DrawMesh(sphere);
    });
    std::printf("# solidwerk covered %.1f%% of the picture\n", Covered(pixels));
    DeleteLight(light);
    // The viewport goes before the camera it points to. DeleteViewport also clears the sphere's
    // link to it, and the sphere itself stays with main.
    DeleteViewport(viewport);
    DeleteCamera(camera);
    return fps;
}

// The sphere as GL triangles: positions, corner normals and texture
// coordinates, taken from our mesh so both draw the same thing.
struct GlMesh {
    std::vector<float> positions, normals, uvs;
};

// Writes three separate corners per triangle, without an index, because normals and texture
// coordinates belong to corners and not to shared vertices. 10,000 triangles give 30,000 corners
// and 90,000 position floats.
GlMesh ToGl(SwMesh* sphere) {
    solidwerk::MeshItem* item = solidwerk::ItemOf(sphere);
    solidwerk::PrepareMesh(*item);
    GlMesh out;
    for (size_t t = 0; t < item->triangles.size(); ++t) {
        const auto& triangle = item->triangles[t];
        // Our faces face along (b - a) x (c - a) in a space with z away from
        // the viewer; GL looks down -z, so z flips and the winding with it.
        for (int k : {0, 2, 1}) {
            const solidwerk::Vec3 p = item->vertices[static_cast<size_t>(triangle.corners[k])].position;
            const solidwerk::Vec3 n = item->cornerNormals[t * 3 + static_cast<size_t>(k)];
            out.positions.insert(out.positions.end(), {p.x, p.y, -p.z});
            out.normals.insert(out.normals.end(), {n.x, n.y, -n.z});
            out.uvs.insert(out.uvs.end(), {triangle.u[k], triangle.v[k]});
        }
    }
    return out;
}

double Mesa(double seconds, const GlMesh& mesh, const Checker& checker) {
    // Mesa reads these while it loads its driver, so they must be set before the first EGL call.
    // The last argument replaces values the caller's shell may have set.
    setenv("LP_NUM_THREADS", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return -1;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return -1;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config;
    EGLint configs = 0;
    // Desktop GL has to be bound before the context is created, since EGL starts out with OpenGL
    // ES. eglChooseConfig can succeed with no match, hence the separate test of configs.
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, configAttributes, &config, 1, &configs) ||
        configs == 0) {
        return -1;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) {
        return -1;
    }
    std::printf("# Mesa: %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double nearPlane = 1, farPlane = 1000;
    // Half the vertical angle: 60 degrees gives tan 30 = 0.577, and the width follows as 0.577 x
    // 640 / 480 = 0.770. MakeView also spans the height with its field of view, so the two
    // pictures have one scale.
    const double top = nearPlane * std::tan(kFieldOfView * 3.14159265358979 / 360);
    glFrustum(-top * kWidth / kHeight, top * kWidth / kHeight, -top, top, nearPlane, farPlane);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete and GL would draw untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, checker.texels.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.uvs.data());
    const GLuint list = glGenLists(1);
    // Compiling the list copies the arrays, so the frames replay stored vertices instead of
    // reading client memory again.
    glNewList(list, GL_COMPILE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.positions.size() / 3));
    glEndList();
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth * kHeight));
    const double fps = FramesPerSecond(seconds, [&](int frame) {
        glClearColor(32.0f / 255, 32.0f / 255, 32.0f / 255, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // In eye space with z flipped, the light is at (-10, 10, 2). It is set while the matrix is
        // the identity; after the rotation it would turn with the sphere.
        const GLfloat light[4] = {kLight[0] - kEye[0], kLight[1] - kEye[1], -(kLight[2] - kEye[2]), 1};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        // Moving along z is enough only while the eye sits on the z axis and looks at the origin.
        glTranslatef(0, 0, kEye[2]);
        // Flipping z reverses the sense of a turn about y, hence the minus.
        glRotatef(static_cast<float>(-frame), 0, 1, 0);
        glCallList(list);
        // Like ours, the frame ends as pixels in memory.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    });
    std::printf("# mesa covered %.1f%% of the picture\n", Covered(pixels));
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    eglTerminate(display);
    return fps;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    Checker checker;
    SwMesh* sphere = SphereCreate(kRadius, nullptr, kRings, kSegments, 0xFFFFFF, 0);
    std::printf("# a lit, textured sphere of %d triangles at %d x %d, %.1f s each\n", sphere->polygonCount, kWidth,
                kHeight, seconds);
    const GlMesh glMesh = ToGl(sphere);
    const double ours = Ours(seconds, sphere, checker);
    const double mesa = Mesa(seconds, glMesh, checker);
    std::printf("solidwerk      %8.1f frames/s\n", ours);
    // Tested before the division, so the -1 of a failed setup never reaches the ratio. A ratio of
    // 2.00 means ours drew twice as many frames per second.
    if (mesa > 0) {
        std::printf("mesa llvmpipe  %8.1f frames/s (1 thread)\n", mesa);
        std::printf("ratio          %8.2f\n", ours / mesa);
    } else {
        std::printf("mesa llvmpipe  unavailable (no surfaceless EGL display)\n");
    }
    DeleteMesh(sphere);
    return 0;
}
