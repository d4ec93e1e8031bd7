// Reads an animated GIF as a viewer shows it: each image drawn over the
// canvas, its transparent pixels leaving what is under it (the disposals
// "none" and "leave in place"; others are refused, as is interlace).
// Returns the logical screen's size and, for each image, the whole canvas
// after it as RGBA bytes and its delay in hundredths of a second.
export function readGif(bytes) {
    const signature = String.fromCharCode(...bytes.subarray(0, 6));
    if (signature !== 'GIF89a' && signature !== 'GIF87a') throw new Error('not a GIF file');
    const word = (at) => bytes[at] | bytes[at + 1] << 8;
    const width = word(6), height = word(8);
    let at = 13;
    let globalTable = null;
    if (bytes[10] & 0x80) {
        globalTable = bytes.subarray(at, at + (3 << ((bytes[10] & 7) + 1)));
        at += globalTable.length;
    }
    // Sub-blocks, each after its length, up to the empty one.
    const blocks = () => {
        const parts = [];
        for (let length = bytes[at++]; length > 0; length = bytes[at++]) {
            if (at + length > bytes.length) throw new Error('the file ends inside a block');
            parts.push(bytes.subarray(at, at + length));
            at += length;
        }
        return Buffer.concat(parts);
    };
    const canvas = new Uint8Array(width * height * 4);
    const frames = [];
    let control = { delay: 0, transparent: -1 };
    for (;;) {
        if (at >= bytes.length) throw new Error('the file ends without its trailer');
        const introducer = bytes[at++];
        if (introducer === 0x3B) break;
        if (introducer === 0x21) {
            const label = bytes[at++];
            const body = blocks();
            if (label === 0xF9) {
                const disposal = (body[0] >> 2) & 7;
                if (disposal > 1) throw new Error(`disposal ${disposal} is not read here`);
                control = { delay: body[1] | body[2] << 8, transparent: body[0] & 1 ? body[3] : -1 };
            }
            continue;
        }
        if (introducer !== 0x2C) throw new Error(`unknown block 0x${introducer.toString(16)}`);
        const left = word(at), top = word(at + 2), across = word(at + 4), down = word(at + 6), flags = bytes[at + 8];
        at += 9;
        if (flags & 0x40) throw new Error('interlaced images are not read here');
        if (left + across > width || top + down > height) throw new Error('an image lies outside the screen');
        let table = globalTable;
        if (flags & 0x80) {
            table = bytes.subarray(at, at + (3 << ((flags & 7) + 1)));
            at += table.length;
        }
        if (!table) throw new Error('an image has no colour table');
        const minimumCodeSize = bytes[at++];
        const indices = decodeLzw(blocks(), minimumCodeSize, across * down);
        for (let y = 0; y < down; ++y) {
            for (let x = 0; x < across; ++x) {
                const index = indices[y * across + x];
                if (index === control.transparent) continue;
                if (index * 3 + 2 >= table.length) throw new Error(`index ${index} is beyond the colour table`);
                canvas.set([table[index * 3], table[index * 3 + 1], table[index * 3 + 2], 255], ((top + y) * width + left + x) * 4);
            }
        }
        frames.push({ rgba: canvas.slice(), delay: control.delay });
        control = { delay: 0, transparent: -1 };
    }
    return { width, height, frames };
}

// GIF's LZW: the codes widen as the table grows, up to 12 bits; the table
// starts again at a clear code and stops growing when full.
function decodeLzw(data, minimumCodeSize, count) {
    const clear = 1 << minimumCodeSize, end = clear + 1;
    const prefix = new Int32Array(4096), suffix = new Uint8Array(4096), length = new Int32Array(4096);
    for (let i = 0; i < clear; ++i) {
        suffix[i] = i;
        length[i] = 1;
    }
    const out = new Uint8Array(count);
    let written = 0;
    let size = minimumCodeSize + 1, next = end + 1, previous = -1;
    let bits = 0, held = 0, at = 0;
    const firstOf = (code) => {
        while (length[code] > 1) code = prefix[code];
        return suffix[code];
    };
    for (;;) {
        while (held < size) {
            if (at >= data.length) throw new Error('the image data end before their end code');
            bits |= data[at++] << held;
            held += 8;
        }
        const code = bits & ((1 << size) - 1);
        bits >>>= size;
        held -= size;
        if (code === clear) {
            size = minimumCodeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (code === end) break;
        if (code > next || (code === next && previous < 0)) {
            throw new Error(`the code ${code} is not in the table`);
        }
        if (previous >= 0 && next < 4096) {
            prefix[next] = previous;
            suffix[next] = firstOf(code === next ? previous : code);
            length[next] = length[previous] + 1;
            ++next;
            if (next === 1 << size && size < 12) ++size;
        }
        if (written + length[code] > count) throw new Error('the image has more pixels than its size');
        for (let c = code, i = written + length[code] - 1; i >= written; --i, c = prefix[c]) out[i] = suffix[c];
        written += length[code];
        previous = code;
    }
    if (written !== count) throw new Error(`the image has ${written} of its ${count} pixels`);
    return out;
}
