// Reads the horizontal advance of every character a TrueType font maps, in em: the font's
// character map (cmap) gives the glyph of a code point, the horizontal metrics (hmtx) its
// advance in font units, and the header (head) the units per em.
//
//   const {readAdvances} = require("./font_advances.js");
//   readAdvances(bytes) -> {unitsPerEm, advances: Map(code point -> advance in em)}
"use strict";

const {check} = require("./common.js");

function tableDirectory(font) {
    const count = font.readUInt16BE(4);
    const tables = {};
    for (let i = 0; i < count; i++) {
        const entry = 12 + 16 * i;
        const tag = font.toString("latin1", entry, entry + 4);
        tables[tag] = {offset: font.readUInt32BE(entry + 8), length: font.readUInt32BE(entry + 12)};
    }
    for (const tag of ["cmap", "head", "hhea", "hmtx"]) check(tag in tables, `no ${tag} table`);
    return tables;
}

// Format 4: segments of consecutive code points in the Basic Multilingual Plane.
function readSegmentMapping(font, at, glyphOf) {
    const segments = font.readUInt16BE(at + 6) / 2;
    const ends = at + 14;
    const starts = ends + 2 * segments + 2;
    const deltas = starts + 2 * segments;
    const rangeOffsets = deltas + 2 * segments;
    for (let s = 0; s < segments; s++) {
        const end = font.readUInt16BE(ends + 2 * s);
        const start = font.readUInt16BE(starts + 2 * s);
        const delta = font.readInt16BE(deltas + 2 * s);
        const rangeOffset = font.readUInt16BE(rangeOffsets + 2 * s);
        for (let cp = start; cp <= end && cp !== 0xffff; cp++) {
            let glyph;
            if (rangeOffset === 0) {
                glyph = (cp + delta) & 0xffff;
            } else {
                const slot = rangeOffsets + 2 * s + rangeOffset + 2 * (cp - start);
                glyph = font.readUInt16BE(slot);
                if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
            }
            if (glyph !== 0) glyphOf.set(cp, glyph);
        }
    }
}

// Format 12: groups of consecutive code points anywhere in Unicode.
function readSegmentedCoverage(font, at, glyphOf) {
    const groups = font.readUInt32BE(at + 12);
    for (let g = 0; g < groups; g++) {
        const group = at + 16 + 12 * g;
        const start = font.readUInt32BE(group);
        const end = font.readUInt32BE(group + 4);
        const firstGlyph = font.readUInt32BE(group + 8);
        for (let cp = start; cp <= end; cp++) glyphOf.set(cp, firstGlyph + cp - start);
    }
}

// Code point -> glyph index, from every Unicode subtable of formats 4 and 12.
function readCharacterMap(font, cmap) {
    const glyphOf = new Map();
    const subtables = font.readUInt16BE(cmap + 2);
    for (let i = 0; i < subtables; i++) {
        const record = cmap + 4 + 8 * i;
        const platform = font.readUInt16BE(record);
        const encoding = font.readUInt16BE(record + 2);
        const unicode = platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10));
        if (!unicode) continue;
        const at = cmap + font.readUInt32BE(record + 4);
        const format = font.readUInt16BE(at);
        if (format === 4) readSegmentMapping(font, at, glyphOf);
        if (format === 12) readSegmentedCoverage(font, at, glyphOf);
    }
    check(glyphOf.size > 0, "the character map has no Unicode subtable of format 4 or 12");
    return glyphOf;
}

function readAdvances(font) {
    const tables = tableDirectory(font);
    const unitsPerEm = font.readUInt16BE(tables.head.offset + 18);
    check(unitsPerEm > 0, "the font header gives no units per em");
    const longMetrics = font.readUInt16BE(tables.hhea.offset + 34);
    check(longMetrics > 0, "the horizontal header gives no metrics");
    // Glyphs past the long metrics share the advance of the last one.
    const advanceOf = (glyph) =>
        font.readUInt16BE(tables.hmtx.offset + 4 * Math.min(glyph, longMetrics - 1));
    const advances = new Map();
    for (const [cp, glyph] of readCharacterMap(font, tables.cmap.offset)) {
        advances.set(cp, advanceOf(glyph) / unitsPerEm);
    }
    return {unitsPerEm, advances};
}

module.exports = {readAdvances};
