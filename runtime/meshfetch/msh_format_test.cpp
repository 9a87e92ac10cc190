// The ".msh" layout: what is written reads back the same, and every way a
// file can break a bound is refused.
#include "meshfetch/msh_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace {

using meshfetch::MshFile;
using Bytes = std::vector<uint8_t>;

// The tests below patch bytes at offsets worked out from this file: a three-letter first material
// name, a four-letter mesh name, two materials, four vertices and two triangles. Changing any of
// these shifts those offsets or the limits they probe.
MshFile TwoTriangles() {
    MshFile file;
    meshfetch::MshMaterial red;
    red.name = "red";
    red.colors[1][0] = 255;
    red.alphaLevel = 128;
    red.shininess = 20;
    red.specularLevel = 0.5f;
    red.textureName = "brick.bmp";
    meshfetch::MshMaterial embedded;
    embedded.name = "inside";
    embedded.textureData = {'B', 'M', 1, 2, 3};
    file.materials = {red, embedded};
    file.mesh.name = "quad";
    file.mesh.color = 0x123456;
    file.mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    meshfetch::MshTriangle first;
    first.corners[1] = 1;
    first.corners[2] = 2;
    first.material = 0;
    first.smoothingGroups = 1;
    first.uv[1][0] = 1;
    // The copy keeps corner 0, the smoothing group and the uv of the first triangle; with corners
    // 0, 2, 3 it completes the square.
    meshfetch::MshTriangle second = first;
    second.corners[1] = 2;
    second.corners[2] = 3;
    second.material = meshfetch::kNoMaterial;
    file.mesh.triangles = {first, second};
    return file;
}

// Lowest byte first, as the file stores its numbers.
void PutU32(Bytes& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Where the MESH chunk's payload starts in a written file.
std::size_t MeshPayload(const Bytes& bytes) {
    // The walk starts behind the 8-byte header and steps over a tag, a length and the payload each
    // time. The loop condition keeps the tag and length inside the buffer; 0 means no mesh was
    // found.
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length = 0;
        std::memcpy(&length, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "MESH", 4) == 0) return at + 8;
        at += 8 + length;
    }
    return 0;
}

TEST(MshFormat, WhatIsWrittenReadsBackTheSame) {
    const MshFile file = TwoTriangles();
    const Bytes bytes = meshfetch::WriteMsh(file);
    // Four letters, version 1 with its low byte first, then two zero bytes of flags.
    ASSERT_EQ(std::memcmp(bytes.data(), "PQMS\x01\x00\x00\x00", 8), 0);
    const auto read = meshfetch::ParseMsh(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, file);
}

TEST(MshFormat, UnknownChunksAreSkipped) {
    Bytes bytes = meshfetch::WriteMsh(TwoTriangles());
    const Bytes extra = {'N', 'O', 'T', 'E', 3, 0, 0, 0, 'a', 'b', 'c'};
    // Offset 8 is just behind the header, so the unknown chunk comes before the materials and the
    // reader has to step over it to reach them.
    bytes.insert(bytes.begin() + 8, extra.begin(), extra.end());
    EXPECT_TRUE(meshfetch::ParseMsh(bytes));
}

// The mesh is required and is written last, so a cut at any length either damages it or drops it.
TEST(MshFormat, EveryTruncationIsRefused) {
    const Bytes bytes = meshfetch::WriteMsh(TwoTriangles());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(meshfetch::ParseMsh(std::span(bytes.data(), length))) << "length " << length;
    }
}

TEST(MshFormat, BrokenBoundsAreRefused) {
    const Bytes good = meshfetch::WriteMsh(TwoTriangles());
    const std::size_t mesh = MeshPayload(good);
    // Mesh payload: name (1 + 4), colour, vertex count, triangle count, then
    // 4 vertices of 12 bytes and triangles of 44.
    const std::size_t counts = mesh + 5 + 4;
    // The two counts take 4 bytes each.
    const std::size_t vertices = counts + 8;
    const std::size_t triangles = vertices + 4 * 12;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> mutate;
    };
    // Offset 12 is the first chunk's length and 16 its payload. Corner 4 and material 2 are each
    // one past the last valid index. The byte at mesh + 8 is the colour's top byte, giving
    // 0x01123456. In the first material the name takes 4 bytes and the first colour channel 4, so
    // the byte at 27 is the top of the second channel and makes it about 1.7e38.
    const Case cases[] = {
        {"magic", [](Bytes& b) { b[0] = 'X'; }},
        {"version", [](Bytes& b) { b[4] = 2; }},
        {"header flags", [](Bytes& b) { b[6] = 1; }},
        {"chunk longer than the file", [](Bytes& b) { PutU32(b, 12, 0xFFFFFFF0u); }},
        {"vertex count huge", [&](Bytes& b) { PutU32(b, counts, 0x40000000u); }},
        {"vertex count zero", [&](Bytes& b) { PutU32(b, counts, 0); }},
        {"triangle count off by one", [&](Bytes& b) { PutU32(b, counts + 4, 3); }},
        {"corner past the vertices", [&](Bytes& b) { PutU32(b, triangles + 4, 4); }},
        {"material past the materials", [&](Bytes& b) { PutU32(b, triangles + 12, 2); }},
        {"vertex not a number", [&](Bytes& b) { std::memcpy(&b[vertices], &nan, 4); }},
        {"colour with a top byte", [&](Bytes& b) { b[mesh + 8] = 1; }},
        {"name with a zero byte", [&](Bytes& b) { b[mesh + 2] = 0; }},
        {"name longer than its chunk", [&](Bytes& b) { b[mesh] = 200; }},
        {"material colour above 255", [](Bytes& b) { b[16 + 4 + 4 + 3] = 0x7F; }},
        {"trailing bytes in a chunk",
         [&](Bytes& b) {
             b.push_back(0);
             // The length field sits 4 bytes before the payload. Raising it with the extra byte
             // keeps the chunk well formed, so the size equation in ReadMeshChunk is what refuses
             // it.
             PutU32(b, mesh - 4, static_cast<uint32_t>(b.size() - mesh));
         }},
        {"second mesh",
         [](Bytes& b) {
             // Inserting a vector's own range into itself is not allowed, hence the copy.
             const Bytes copy = b;
             b.insert(b.end(), copy.begin() + static_cast<long>(MeshPayload(copy) - 8), copy.end());
         }},
        {"no mesh", [&](Bytes& b) { b.resize(mesh - 8); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.mutate(bytes);
        EXPECT_FALSE(meshfetch::ParseMsh(bytes)) << c.what;
    }
}

TEST(MshFormat, MaterialsAreBoundedAndComeBeforeTheMesh) {
    MshFile file = TwoTriangles();
    // Fifteen materials are the most that fit; the one pushed below is the sixteenth.
    file.materials.resize(meshfetch::kMaxMaterials, file.materials[0]);
    EXPECT_TRUE(meshfetch::ParseMsh(meshfetch::WriteMsh(file)));
    file.materials.push_back(file.materials[0]);
    EXPECT_FALSE(meshfetch::ParseMsh(meshfetch::WriteMsh(file)));

    // A material after the mesh: the mesh chunk moved to the front.
    Bytes bytes = meshfetch::WriteMsh(TwoTriangles());
    const std::size_t mesh = MeshPayload(bytes) - 8;
    Bytes moved(bytes.begin(), bytes.begin() + 8);
    // The bytes are the same as before, only the chunks change places. The mesh chunk itself is
    // already refused, because its first triangle names material 0 while no material has been
    // read.
    moved.insert(moved.end(), bytes.begin() + static_cast<long>(mesh), bytes.end());
    moved.insert(moved.end(), bytes.begin() + 8, bytes.begin() + static_cast<long>(mesh));
    EXPECT_FALSE(meshfetch::ParseMsh(moved));
}

}  // namespace
