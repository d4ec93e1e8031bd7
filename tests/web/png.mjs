// Reads the capture tool's PNG files: 8-bit indexed, any filter, no
// interlace. Returns the pixels as RGBA bytes, as a canvas holds them, and
// the indices and palette (3 bytes an entry) they come from.
import { inflateSync } from 'node:zlib';

export function readIndexedPng(bytes) {
    const signature = [137, 80, 78, 71, 13, 10, 26, 10];
    if (!signature.every((b, i) => bytes[i] === b)) throw new Error('not a PNG file');
    let width = 0, height = 0, palette = null;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) {
                throw new Error('expected an 8-bit indexed PNG without interlace');
            }
        } else if (type === 'PLTE') {
            palette = body;
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    if (!palette) throw new Error('the PNG file has no palette');
    const raw = inflateSync(Buffer.concat(data));
    const indices = unfilter(raw, width, height);
    const rgba = new Uint8Array(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        const index = indices[i];
        if (index * 3 + 2 >= palette.length) throw new Error(`index ${index} is beyond the palette`);
        rgba.set([palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], 255], i * 4);
    }
    return { width, height, rgba, indices, palette: Uint8Array.from(palette) };
}

// One byte per pixel, so the pixel to the left is one byte back.
function unfilter(raw, width, height) {
    if (raw.length !== (width + 1) * height) throw new Error('the PNG rows have the wrong length');
    const out = new Uint8Array(width * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (width + 1)];
        const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
        for (let x = 0; x < width; ++x) {
            const left = x > 0 ? out[y * width + x - 1] : 0;
            const up = y > 0 ? out[(y - 1) * width + x] : 0;
            const upLeft = x > 0 && y > 0 ? out[(y - 1) * width + x - 1] : 0;
            let predicted;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            case 3: predicted = (left + up) >> 1; break;
            case 4: predicted = paeth(left, up, upLeft); break;
            default: throw new Error(`unknown PNG filter ${filter}`);
            }
            out[y * width + x] = (row[x] + predicted) & 0xFF;
        }
    }
    return out;
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}
