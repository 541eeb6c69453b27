// Writes the static site: the page's own files, and course.js with the
// topics, programs, sources and guide texts, taken from the topic guides
// (topic/README.md) and the sources.
//
//   node make_site.js SOURCE_ROOT SITE_DIR topic/name...
//
// Everything the page needs is in plain scripts beside index.html, so that
// it opens from the disk (file://) as well as from any static server.
'use strict';
const fs = require('fs');
const path = require('path');

const [sourceRoot, siteDir, ...programs] = process.argv.slice(2);
const pageDir = path.join(__dirname, 'page');

function read(file) {
  return fs.readFileSync(path.join(sourceRoot, file), 'utf8');
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// The lines of one paragraph or list item, joined as one: with a space,
// but none where a line ends and the next one begins in Chinese text.
function joinLines(lines) {
  return lines.reduce((text, line) =>
    text === '' ? line : /[^\x00-\x7f]$/.test(text) && /^[^\x00-\x7f]/.test(line) ? text + line : text + ' ' + line,
  '');
}

// A command for a terminal (one the page cannot run): it is marked, and
// says what to do in the page instead.
const terminalCommand = /^(\.\.?\/(run|selfcheck|check)\b|xxd\b|od\b|certutil\b|iconv\b|printf\b|echo\b|python3?\b|type\b|chcp\b|g\+\+|luit\b|mkdir\b|cd\b|cat\b|rm\b|ls\b|dir\b|[\w.]+\.exe\b)/;
const inThePage =
  '终端里的命令，这一页上不能用：这里程序已经在上面的终端里运行，数据文件的内容和字节在“数据文件”里看。';

// `code`, **bold** and [text](link) within one line of a guide.
function inline(text) {
  let html = '';
  const pattern = /`([^`]+)`|\*\*([^*]+)\*\*|\[([^\]]+)\]\([^)]*\)/g;
  let last = 0;
  let match;
  while ((match = pattern.exec(text)) !== null) {
    html += escapeHtml(text.slice(last, match.index));
    if (match[1] !== undefined && terminalCommand.test(match[1])) {
      html += `<code class="command" title="${inThePage}">` + escapeHtml(match[1]) + '</code>';
    } else if (match[1] !== undefined) {
      html += '<code>' + escapeHtml(match[1]) + '</code>';
    } else if (match[2] !== undefined) {
      html += '<strong>' + inline(match[2]) + '</strong>';
    } else {
      html += inline(match[3]);
    }
    last = pattern.lastIndex;
  }
  return html + escapeHtml(text.slice(last));
}

// The Markdown of the guides: headings, paragraphs, lists whose items go
// on in indented lines, and fenced blocks (a sample session among them).
function markdown(text) {
  const lines = text.split('\n');
  let html = '';
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    if (line.startsWith('```')) {
      const info = line.slice(3).trim();
      const body = [];
      for (i++; i < lines.length && lines[i] !== '```'; i++) {
        body.push(lines[i]);
      }
      i++;
      const kind = info.startsWith('session ') ? ' class="session"' : '';
      const command = info === '' && body.some((text) => terminalCommand.test(text.trim()));
      const title = command ? ` class="command" title="${inThePage}"` : '';
      html += `<pre${kind}${title}>${escapeHtml(body.join('\n'))}</pre>\n`;
    } else if (/^#{1,6} /.test(line)) {
      const level = Math.min(line.indexOf(' ') + 1, 6);
      html += `<h${level}>${inline(line.slice(line.indexOf(' ') + 1))}</h${level}>\n`;
      i++;
    } else if (/^(- |\d+\. )/.test(line)) {
      const ordered = !line.startsWith('- ');
      const tag = ordered ? 'ol' : 'ul';
      html += `<${tag}>\n`;
      while (i < lines.length && /^(- |\d+\. )/.test(lines[i])) {
        const item = [lines[i].replace(/^(- |\d+\. )/, '')];
        for (i++; i < lines.length && /^ {2,}\S/.test(lines[i]); i++) {
          item.push(lines[i].trim());
        }
        html += `<li>${inline(joinLines(item))}</li>\n`;
      }
      html += `</${tag}>\n`;
    } else if (line.trim() === '') {
      i++;
    } else if (/^ {4}\S/.test(line)) {
      // An indented block: a command, as a fenced one.
      const body = [];
      for (; i < lines.length && (/^ {4}/.test(lines[i]) || lines[i].trim() === ''); i++) {
        body.push(lines[i].slice(4));
      }
      while (body.length > 0 && body[body.length - 1].trim() === '') {
        body.pop();
      }
      const command = body.some((text) => terminalCommand.test(text.trim()));
      const title = command ? ` class="command" title="${inThePage}"` : '';
      html += `<pre${title}>${escapeHtml(body.join('\n'))}</pre>\n`;
    } else {
      const paragraph = [];
      while (i < lines.length && lines[i].trim() !== '' && !/^(```|#{1,6} |- |\d+\. )/.test(lines[i])) {
        paragraph.push(lines[i].trim());
        i++;
      }
      html += `<p>${inline(joinLines(paragraph))}</p>\n`;
    }
  }
  return html;
}

// A guide split into its opening text and one section per "## name".
function guideSections(text) {
  const parts = text.split(/^(?=## )/m);
  const sections = {};
  for (const part of parts.slice(1)) {
    const name = part.slice(3, part.indexOf('\n')).trim();
    sections[name] = part.slice(part.indexOf('\n') + 1);
  }
  return { opening: parts[0], sections };
}

// The project's own headers that a source includes, with their text.
function includedHeaders(source) {
  const headers = [];
  for (const match of source.matchAll(/^#include "([^"]+)"/gm)) {
    headers.push({ file: match[1], text: read(match[1]) });
  }
  return headers;
}

const topics = [];
for (const program of programs) {
  const [topic, name] = program.split('/');
  let entry = topics.find((t) => t.name === topic);
  if (!entry) {
    const guide = guideSections(read(`${topic}/README.md`));
    const title = guide.opening.match(/^# (.*)$/m);
    entry = {
      name: topic,
      title: title ? title[1].trim() : topic,
      opening: markdown(guide.opening.replace(/^# .*$/m, '')),
      guide,
      programs: [],
    };
    topics.push(entry);
  }
  const section = entry.guide.sections[name];
  if (section === undefined) {
    console.error(`make_site: ${topic}/README.md has no section ## ${name}`);
    process.exit(1);
  }
  // The summary: the first sentence of the section's first paragraph.
  const paragraph = section
    .trim()
    .split('\n\n')[0]
    .replace(/\n/g, ' ')
    .replace(/([^\x00-\x7f]) (?=[^\x00-\x7f])/g, '$1');
  const firstLine = paragraph.includes('。') ? paragraph.slice(0, paragraph.indexOf('。') + 1) : paragraph;
  const source = read(`${program}.cpp`);
  // The title in the list: the summary's text up to its first stop.
  const plain = firstLine.replace(/^演示：/, '').replace(/`|\*\*/g, '');
  const title = plain.split(/[。：；，（]/)[0];
  entry.programs.push({
    name,
    title: title.length > 24 ? title.slice(0, 23) + '…' : title,
    // Programs that open files show the folder.
    usesFiles: /\bopen(Regular|Text)File\(|\bfopen\(/.test(source),
    summary: inline(firstLine.replace(/^演示：/, '')),
    file: `${program}.cpp`,
    source,
    headers: includedHeaders(source),
    guide: markdown(section),
  });
}
for (const topic of topics) {
  delete topic.guide;
}

// The page's scripts and style sheet go into index.html itself: every file
// that a page opened from the disk loads costs time before the first
// prompt shows. course.js is written beside it as well, for readers.
const course =
  '// The topics, programs, sources and guide texts of the course.\n' +
  'var COURSE = ' +
  JSON.stringify({ topics }, null, 1).replace(/<\//g, '<\\/') +
  ';\n';
fs.mkdirSync(path.join(siteDir, 'programs'), { recursive: true });
fs.writeFileSync(path.join(siteDir, 'course.js'), course);
const pageFile = (file) => (file === 'course.js' ? course : fs.readFileSync(path.join(pageDir, file), 'utf8'));
const page = fs
  .readFileSync(path.join(pageDir, 'index.html'), 'utf8')
  .replace(/<script src="([\w.]+)"><\/script>/g, (tag, file) => `<script>\n${pageFile(file)}</script>`)
  .replace(/<link rel="stylesheet" href="([\w.]+)">/g, (tag, file) => `<style>\n${pageFile(file)}</style>`);
fs.writeFileSync(path.join(siteDir, 'index.html'), page);
