// Cross-check of our IFC reader with an independent one (web-ifc): for every fixture model,
// the two must name the same elements by GlobalId, and give each the same world box within
// the tessellation bound. Run: node cross_check.mjs READER MODEL.ifc...
// Exit 0: all agree; 1: a difference (printed); 77: web-ifc is not installed (npm ci).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
let WebIFC;
try {
  WebIFC = require('web-ifc');
} catch {
  console.log('web-ifc is not installed here (npm ci in tests/ifc/webifc): skipped');
  process.exit(77);
}

const [reader, ...models] = process.argv.slice(2);

function emptyBox() {
  return { min: [Infinity, Infinity, Infinity], max: [-Infinity, -Infinity, -Infinity] };
}
function extend(box, p) {
  for (let i = 0; i < 3; ++i) {
    box.min[i] = Math.min(box.min[i], p[i]);
    box.max[i] = Math.max(box.max[i], p[i]);
  }
}

// Our reader's answer: elements with their vertices in mm.
function ours(model) {
  const text = execFileSync(reader, [model], { maxBuffer: 1 << 28 }).toString('utf8');
  const boxes = new Map();
  let current = null;
  for (const line of text.split('\n')) {
    const f = line.split('\t');
    if (f[0] === 'E') {
      current = { cls: f[2], box: emptyBox(), vertices: 0 };
      boxes.set(f[1], current);
    } else if (f[0] === 'V' && current) {
      extend(current.box, [Number(f[1]), Number(f[2]), Number(f[3])]);
      current.vertices++;
    }
  }
  return boxes;
}

// web-ifc's meshes, placed, back from its Y-up frame to the model's Z-up one, metres to mm.
async function theirs(model) {
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const id = api.OpenModel(new Uint8Array(readFileSync(model)), { COORDINATE_TO_ORIGIN: false });
  const boxes = new Map();
  api.StreamAllMeshes(id, (mesh) => {
    const line = api.GetLine(id, mesh.expressID);
    const guid = line.GlobalId.value;
    const entry = boxes.get(guid) ?? { box: emptyBox() };
    boxes.set(guid, entry);
    for (let g = 0; g < mesh.geometries.size(); ++g) {
      const placed = mesh.geometries.get(g);
      const geometry = api.GetGeometry(id, placed.geometryExpressID);
      const v = api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
      const m = placed.flatTransformation;
      for (let i = 0; i + 5 < v.length; i += 6) {
        const x = v[i], y = v[i + 1], z = v[i + 2];
        const wx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const wy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const wz = m[2] * x + m[6] * y + m[10] * z + m[14];
        extend(entry.box, [wx * 1000, -wz * 1000, wy * 1000]);
      }
      geometry.delete();
    }
  });
  api.CloseModel(id);
  return boxes;
}

let failures = 0;
for (const model of models) {
  const a = ours(model);
  const b = await theirs(model);
  // Openings are cut from their hosts and have no mesh of their own in web-ifc.
  const ids = new Set([...a.keys()].filter((g) => a.get(g).cls !== 'IfcOpeningElement' && a.get(g).vertices > 0));
  const theirsIds = new Set([...b.keys()]);
  const name = model.split('/').pop();
  for (const g of ids) if (!theirsIds.has(g)) { console.log(`${name}: ${g} only in ours`); failures++; }
  for (const g of theirsIds) if (!ids.has(g)) { console.log(`${name}: ${g} only in web-ifc`); failures++; }
  let worst = 0;
  for (const g of ids) {
    if (!b.has(g)) continue;
    const x = a.get(g).box, y = b.get(g).box;
    // Both tessellate curves, each with its own number of segments: the box of a circle
    // shrinks by up to 1 - cos(pi / n) of its size, a few per cent at web-ifc's count. The
    // bound scales with the element's smallest extent (a run's section), never its length.
    const smallest = Math.min(...[0, 1, 2].map((i) => x.max[i] - x.min[i]));
    const bound = 1 + 0.035 * smallest;
    for (let i = 0; i < 3; ++i) {
      const d = Math.max(Math.abs(x.min[i] - y.min[i]), Math.abs(x.max[i] - y.max[i]));
      worst = Math.max(worst, d);
      if (process.env.CROSS_CHECK_VERBOSE && d > 1e-3) console.log(`  ${g} ${a.get(g).cls} axis ${'XYZ'[i]}: ${d.toFixed(3)} mm`);
      if (d > bound) {
        console.log(`${name}: ${g} ${a.get(g).cls} differs by ${d.toFixed(3)} mm on axis ${'XYZ'[i]} ` +
                    `(ours ${x.min[i].toFixed(3)}..${x.max[i].toFixed(3)}, web-ifc ${y.min[i].toFixed(3)}..${y.max[i].toFixed(3)})`);
        failures++;
      }
    }
  }
  console.log(`${name}: ${ids.size} elements in both readers, largest difference ${worst.toFixed(3)} mm`);
}
process.exit(failures ? 1 : 0);
