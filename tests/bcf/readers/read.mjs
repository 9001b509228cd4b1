// Reads a BCF file with two independent readers and prints, per reader and topic, one line:
// reader, topic GUID (lower case), title, comment count, comment texts, viewpoint count;
// texts as hexadecimal UTF-8 so that any character survives. Usage: node read.mjs 2.1|3.0 FILE
import fs from 'node:fs';

const [, , version, file] = process.argv;
const data = fs.readFileSync(file);
const hex = (s) => Buffer.from(s ?? '', 'utf8').toString('hex');
const lines = [];

// Quiet the readers' own console output (deprecation notes, progress).
const log = console.log;
console.log = () => {};
console.warn = () => {};
process.removeAllListeners('warning');
process.on('warning', () => {});

try {
  const bcfjs = version === '2.1' ? await import('@parametricos/bcf-js/dist/2.1/index.js')
                                  : await import('@parametricos/bcf-js');
  const Reader = bcfjs.BcfReader ?? bcfjs.default.BcfReader;
  const reader = new Reader();
  await reader.read(data);
  for (const m of reader.project.markups) {
    const comments = m.topic.comments ?? m.comments ?? [];
    const viewpoints = m.viewpoints ?? m.topic.viewpoints ?? [];
    lines.push(['bcf-js', m.topic.guid.toLowerCase(), hex(m.topic.title), comments.length,
                hex(comments.map((c) => c.comment ?? '').join('\u001f')), viewpoints.length].join('\t'));
  }
} catch (e) {
  lines.push(['bcf-js', 'error', hex(String(e && e.message))].join('\t'));
}

try {
  const OBC = await import('@thatopen/components');
  const components = new OBC.Components();
  const topics = components.get(OBC.BCFTopics);
  topics.setup();
  const loaded = await topics.load(new Uint8Array(data));
  for (const t of loaded.topics) {
    const comments = [...t.comments.values()];
    lines.push(['thatopen', t.guid.toLowerCase(), hex(t.title), comments.length,
                hex(comments.map((c) => c.comment ?? '').join('\u001f')), t.viewpoints.size].join('\t'));
  }
} catch (e) {
  lines.push(['thatopen', 'error', hex(String(e && e.message))].join('\t'));
}

log(lines.join('\n'));
process.exit(0);
