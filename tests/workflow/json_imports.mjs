// A module hook for @actions/workflow-parser, whose published modules import its schema as
// `import schema from "./workflow-v1.0.min.json"`, as a bundler takes it: Node.js loads a JSON
// module only when the import says `with {type: 'json'}`. The hook loads that package's JSON
// files as JSON modules; every other module loads as Node.js loads it.
import fs from 'node:fs';
import {fileURLToPath} from 'node:url';

export async function load(url, context, nextLoad) {
  if (url.endsWith('.json') && url.includes('/node_modules/@actions/workflow-parser/')) {
    return {format: 'json', source: fs.readFileSync(fileURLToPath(url), 'utf8'), shortCircuit: true};
  }
  return nextLoad(url, context);
}
