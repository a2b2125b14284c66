// Packs PNG files into one ICO container, in the order given: pack_ico OUTPUT.ico IMAGE.png...
// Each directory entry takes its size from the PNG's header and says 32 bits a pixel.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void put_u16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

void put_u32(Bytes& out, std::uint32_t value) {
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

// The IHDR chunk follows the 8-byte signature; width and height are big-endian at offsets 16 and 20.
std::uint32_t png_dimension(const Bytes& png, std::size_t at) {
    return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) |
           png[at + 3];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: pack_ico OUTPUT.ico IMAGE.png...\n";
        return 2;
    }
    std::vector<Bytes> images;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (png.size() < 24) {
            std::cerr << "pack_ico: " << argv[i] << " is not a PNG file\n";
            return 1;
        }
        images.push_back(std::move(png));
    }
    Bytes out;
    put_u16(out, 0);  // reserved
    put_u16(out, 1);  // icon
    put_u16(out, static_cast<std::uint32_t>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Bytes& png : images) {
        const std::uint32_t width = png_dimension(png, 16);
        const std::uint32_t height = png_dimension(png, 20);
        if (width > 256 || height > 256) {
            std::cerr << "pack_ico: an ICO image is at most 256 pixels a side\n";
            return 1;
        }
        out.push_back(static_cast<unsigned char>(width & 0xff));  // 256 is stored as 0
        out.push_back(static_cast<unsigned char>(height & 0xff));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put_u16(out, 1);   // colour planes
        put_u16(out, 32);  // bits a pixel
        put_u32(out, static_cast<std::uint32_t>(png.size()));
        put_u32(out, offset);
        offset += static_cast<std::uint32_t>(png.size());
    }
    for (const Bytes& png : images)
        out.insert(out.end(), png.begin(), png.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return file ? 0 : 1;
}
