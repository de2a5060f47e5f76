// Which of the program's builds the page loads.
// WebAssembly SIMD128, asked of the browser before a program is loaded, since a browser without it
// refuses a whole module that holds one of its instructions: a function of i8x16.splat and
// i8x16.popcnt (the latter only in the final instruction set) must validate.
const kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
  65, 0, 253, 15, 253, 98, 11]);

export function canUseSimd(global) {
  try {
    return global.WebAssembly.validate(kSimdProbe);
  } catch (error) {
    return false;
  }
}

// The program's script for a page with or without workers: velmyr.js or velmyr-threads.js, each
// built also with its orbit lanes on SIMD128 (velmyr-simd.js, velmyr-threads-simd.js).
export function programScript(global, threads) {
  return (threads ? 'velmyr-threads' : 'velmyr') + (canUseSimd(global) ? '-simd' : '') + '.js';
}
